#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "core/config_store.h"
#include "playback/volume_fade.h"

namespace quenvox {

namespace keys {
// 1: the program ends when the sleep timer stops playback; 0 or empty: it goes on running.
inline constexpr ConfigKey kSleepExit{u"main", u"sleepexit"};
}  // namespace keys

// "m:ss", or "h:mm:ss" from an hour, of the whole seconds left (rounded up).
QString SleepRemainingText(qint64 remainingMs);

// Stops playback after a number of minutes chosen by the user, fading the sound out over the last
// kFadeMs first (FadeShare of the time left). It only counts and tells: what the fade and the end
// do is connected in the program.
class SleepTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxMinutes = 720;

  explicit SleepTimer(QObject* parent = nullptr);
  // Tests run the timer on a clock of their own; they call Tick themselves.
  explicit SleepTimer(SteadyClock clock, QObject* parent = nullptr);

  // Starts (or starts anew) for 1 to kMaxMinutes minutes; other values change nothing. A fade
  // under way ends at once.
  void Start(int minutes);
  // Stops counting; a fade under way ends at once.
  void Cancel();
  bool active() const { return endsAt_ >= 0; }
  qint64 remainingMs() const;

  // Looks at the clock: tells the time left, the fade, and the end.
  void Tick();

 Q_SIGNALS:
  // The time left as SleepRemainingText shows it; empty when the timer is not counting.
  void remainingChanged(const QString& text);
  // The share of the user's volume to play at (FadeShare of the time left); 1 again after a cancel.
  void volumeShareChanged(double share);
  // The time is up: playback must stop. The share is 1 again just before.
  void expired();

 private:
  void SetShare(double share);
  void SetRemainingText(const QString& text);

  SteadyClock clock_;
  QTimer ticker_;
  qint64 endsAt_ = -1;
  double share_ = 1.0;
  QString remainingText_;
};

}  // namespace quenvox
