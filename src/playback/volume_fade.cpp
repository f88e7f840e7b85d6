#include "playback/volume_fade.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

#include "core/wait_bounds.h"

namespace quenvox {
namespace {

QDateTime WallNow() {
  const QDateTime now = QDateTime::currentDateTime();
  return QDateTime(now.date(), now.time(), Qt::UTC);
}

}  // namespace

SteadyClock ScaledSteadyClock() {
  const double speed = 1.0 / TestTimeScale();
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  return [elapsed, speed] { return qRound64(elapsed->elapsed() * speed); };
}

WallClock ScaledWallClock() {
  if (TestTimeScale() == 1.0) return WallNow;
  const QDateTime start = WallNow();
  const SteadyClock elapsed = ScaledSteadyClock();
  return [start, elapsed] { return start.addMSecs(elapsed()); };
}

double FadeShare(qint64 msFromSilence) {
  return std::clamp(static_cast<double>(msFromSilence) / kFadeMs, 0.0, 1.0);
}

}  // namespace quenvox
