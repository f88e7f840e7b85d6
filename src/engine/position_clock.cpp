/*
 * Formats seconds as label text and extrapolates the last recorded position by its age, until that
 * age passes a limit.
 */
#include "engine/position_clock.h"

#include <algorithm>

namespace quenvox {

QString FormatPosition(double seconds) {
  const qint64 total = static_cast<qint64>(std::max(0.0, seconds));
  const QChar zero(u'0');
  // Minutes wrap at 60: 3725 s gives "02:05" here and "1:02:05" once the hour is prefixed.
  const QString minSec =
      QStringLiteral("%1:%2").arg((total / 60) % 60, 2, 10, zero).arg(total % 60, 2, 10, zero);
  if (total < 3600) return minSec;
  return QStringLiteral("%1:%2").arg(total / 3600).arg(minSec);
}

std::optional<double> PositionClock::estimate(qint64 nowMs, bool playing,
                                              std::optional<double> length) const {
  if (!answer_) return std::nullopt;
  const qint64 age = nowMs - answeredAtMs_;
  if (age > (playing ? kCarryMs : kFreshMs)) return std::nullopt;
  if (!playing) return answer_;
  const double carried = *answer_ + age / 1000.0;
  // An absent or zero length sets no cap.
  return length && *length > 0 ? std::min(carried, *length) : carried;
}

void PositionClock::record(double seconds, qint64 nowMs) {
  answer_ = seconds;
  answeredAtMs_ = nowMs;
}

}  // namespace quenvox
