#include "playback/sleep_timer.h"

#include <algorithm>

namespace quenvox {

QString SleepRemainingText(qint64 remainingMs) {
  const qint64 seconds = (std::max<qint64>(remainingMs, 0) + 999) / 1000;
  const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
  if (seconds < 3600) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
  }
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600)
      .arg(twoDigits(seconds / 60 % 60), twoDigits(seconds % 60));
}

SleepTimer::SleepTimer(QObject* parent) : SleepTimer(ScaledSteadyClock(), parent) {
  ticker_.setInterval(250);
  connect(&ticker_, &QTimer::timeout, this, &SleepTimer::Tick);
}

SleepTimer::SleepTimer(SteadyClock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {}

void SleepTimer::Start(int minutes) {
  if (minutes < 1 || minutes > kMaxMinutes) return;
  endsAt_ = clock_() + qint64{minutes} * 60'000;
  if (ticker_.interval() > 0) ticker_.start();
  Tick();
}

void SleepTimer::Cancel() {
  endsAt_ = -1;
  ticker_.stop();
  SetShare(1.0);
  SetRemainingText({});
}

qint64 SleepTimer::remainingMs() const {
  return active() ? std::max<qint64>(endsAt_ - clock_(), 0) : 0;
}

void SleepTimer::Tick() {
  if (!active()) return;
  const qint64 remaining = remainingMs();
  if (remaining == 0) {
    Cancel();
    Q_EMIT expired();
    return;
  }
  SetShare(FadeShare(remaining));
  SetRemainingText(SleepRemainingText(remaining));
}

void SleepTimer::SetShare(double share) {
  if (share == share_) return;
  share_ = share;
  Q_EMIT volumeShareChanged(share);
}

void SleepTimer::SetRemainingText(const QString& text) {
  if (text == remainingText_) return;
  remainingText_ = text;
  Q_EMIT remainingChanged(text);
}

}  // namespace quenvox
