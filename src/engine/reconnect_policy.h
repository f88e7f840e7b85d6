#pragma once

#include <QtGlobal>
#include <optional>

#include "engine/media_engine.h"

namespace quenvox {

// How a live stream that drops is reopened: a bounded number of attempts, the delay before each
// doubling from the first delay up to a maximum. Only a stream that had played steadily before it
// dropped gets all its attempts back; one that drops soon after every start goes on backing off
// until the attempts run out.
class ReconnectPolicy {
 public:
  explicit ReconnectPolicy(const EngineOptions& options);

  // Whether dropped streams are reopened at all.
  bool enabled() const { return attempts_ > 0; }
  // Everything starts afresh: a new item, a stop.
  void reset();
  // A stream dropped after playing for `playedMs`; tells whether an attempt is left for it.
  bool dropped(qint64 playedMs);
  // Counts the next attempt and gives the delay before it; none once the attempts are used up.
  std::optional<int> nextDelayMs();
  int attemptsMade() const { return made_; }

 private:
  int attempts_;
  int firstDelayMs_;
  int maxDelayMs_;
  qint64 steadyPlayMs_;
  int made_ = 0;
  int delayMs_ = 0;
};

}  // namespace quenvox
