#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace quenvox {

// "mm:ss" below one hour, "h:mm:ss" from one hour; negative seconds count as 0.
QString FormatPosition(double seconds);

// The play position between requests to the player. The time label and the progress slider read
// the position every half second, and each request wakes the player's core several times. While
// the item plays, the last answer is carried forward on the monotonic clock (never past the
// length) and the player is asked again every few seconds; in other states an answer serves for
// a moment: the label and the slider ask one after the other. Times are milliseconds on one
// monotonic clock.
class PositionClock {
 public:
  static constexpr qint64 kCarryMs = 5000;
  static constexpr qint64 kFreshMs = 50;

  // The position at `nowMs` from the last answer, or none when the player must be asked.
  std::optional<double> estimate(qint64 nowMs, bool playing, std::optional<double> length) const;
  // The player's answer at `nowMs`.
  void record(double seconds, qint64 nowMs);
  // After a change of state, a seek or a loop the last answer no longer serves.
  void forget() { answer_.reset(); }

 private:
  std::optional<double> answer_;
  qint64 answeredAtMs_ = 0;
};

}  // namespace quenvox
