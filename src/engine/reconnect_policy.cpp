/*
 * Keeps an attempt count and the next delay, which dropped() may restore before nextDelayMs()
 * spends them.
 */
#include "engine/reconnect_policy.h"

#include <algorithm>

namespace quenvox {

ReconnectPolicy::ReconnectPolicy(const EngineOptions& options)
    : attempts_(options.reconnectAttempts),
      firstDelayMs_(std::max(0, options.reconnectFirstDelayMs)),
      maxDelayMs_(std::max(0, options.reconnectMaxDelayMs)),
      steadyPlayMs_(options.steadyPlayMs) {
  reset();
}

void ReconnectPolicy::reset() {
  made_ = 0;
  delayMs_ = firstDelayMs_;
}

bool ReconnectPolicy::dropped(qint64 playedMs) {
  // Resetting before the comparison gives a steady stream its full count even when all attempts
  // were used.
  if (playedMs >= steadyPlayMs_) reset();
  return made_ < attempts_;
}

std::optional<int> ReconnectPolicy::nextDelayMs() {
  if (made_ >= attempts_) return std::nullopt;
  ++made_;
  const int delay = delayMs_;
  // From 1000 with maximum 5000, successive calls return 1000, 2000, 4000, 5000, 5000.
  delayMs_ = std::min(delayMs_ * 2, maxDelayMs_);
  return delay;
}

}  // namespace quenvox
