#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/config_store.h"
#include "playback/volume_fade.h"
#include "stations/playlist.h"
#include "stations/station_selection.h"

namespace quenvox {

class PlaybackController;
class PlayerStatus;
class TrackNavigator;

namespace keys {
// The alarm clock, section [Alarm].
inline constexpr ConfigKey kAlarmOn{u"Alarm", u"on"};      // 1 on; else off
inline constexpr ConfigKey kAlarmTime{u"Alarm", u"time"};  // "HH:mm", local time; else 07:00
// The weekdays it rings on, digits from 1 (Monday) to 7 (Sunday), e.g. "12345"; none: once.
inline constexpr ConfigKey kAlarmDays{u"Alarm", u"days"};
inline constexpr ConfigKey kAlarmPage{u"Alarm", u"page"};        // 1 television; else radio
inline constexpr ConfigKey kAlarmStation{u"Alarm", u"station"};  // its name; empty: the tone
// The station's addresses in the order to try them, separated by blanks (a blank inside an
// address is stored as "%20").
inline constexpr ConfigKey kAlarmAddress{u"Alarm", u"address"};
inline constexpr ConfigKey kAlarmVolume{u"Alarm", u"volume"};  // 1..100; else 50
}  // namespace keys

struct AlarmSettings {
  bool on = false;
  QTime time{7, 0};
  // Bit d - 1 for each weekday d it rings on (1 Monday .. 7 Sunday); 0 rings once.
  int weekdays = 0;
  ListPage page = ListPage::Radio;
  PlaylistStation station;  // no addresses: the tone
  int volume = 50;          // 1..100, reached at the end of the fade-in
};

AlarmSettings ReadAlarmSettings(const ConfigStore& config);
void WriteAlarmSettings(const ConfigStore& config, const AlarmSettings& settings);

// An alarm is still rung when it is found due less than this late (the clock jumped past it).
inline constexpr qint64 kAlarmGraceMs = 10 * 60'000;

// The first time strictly after `after` (wall clock) that the alarm rings at; none when it is off.
std::optional<QDateTime> NextAlarmTime(const AlarmSettings& settings, const QDateTime& after);

// The stations an alarm tries in turn: its own (when it has one), then the favourite after it
// (the first favourite when it is none of them), never one station twice. The tone comes last.
QList<PlaylistStation> AlarmStations(const PlaylistStation& station,
                                     const QList<PlaylistStation>& favourites);

// The alarm's own tone: a WAV file of two seconds of beeps, made in memory.
QByteArray AlarmToneWav();

// A station the alarm window offers, with the text it shows.
struct AlarmStationChoice {
  QString label;
  ListPage page = ListPage::Radio;
  PlaylistStation station;
};
// The alarm's own station, the station playing, then the favourites and the recently played of
// both pages, each station once.
QList<AlarmStationChoice> AlarmStationChoices(const StationSelection& selection,
                                              const AlarmSettings& current);

// When the alarm rings: it counts on the wall clock, which may jump (a suspend, a change of time
// zone, a correction). An alarm found due less than kAlarmGraceMs late rings, a later one passes
// unheard (after a jump over several of its times, only the last may ring); either way a once
// alarm turns itself off. When the clock goes back, the alarm is set
// anew from the new time, but a time that has come already within the last day does not ring
// twice.
class Alarm : public QObject {
  Q_OBJECT

 public:
  // On the program's wall clock (ScaledWallClock); it looks at it at least every 10 seconds.
  explicit Alarm(QObject* parent = nullptr);
  // Tests run it on a clock of their own; they call Tick themselves.
  explicit Alarm(WallClock clock, QObject* parent = nullptr);

  // Reads [Alarm] and sets the alarm from now.
  void Load();
  // Writes the settings to [Alarm] and sets the alarm from now.
  void Store(const AlarmSettings& settings);
  const AlarmSettings& settings() const { return settings_; }

  // Looks at the clock.
  void Tick();

 Q_SIGNALS:
  void rang(const AlarmSettings& settings);

 private:
  void Arm(const AlarmSettings& settings);
  void ScheduleTick(const QDateTime& now);

  WallClock clock_;
  QTimer ticker_;
  AlarmSettings settings_;
  std::optional<QDateTime> next_;
  QDateTime lastTick_;
  QDateTime lastDue_;  // the time of the last ring, heard or not
};

// Plays an alarm: its volume in place of the user's, the sound fading in from silence over
// kFadeMs (FadeShare of the time since it rang), and its stations in turn (AlarmStations). A
// station that cannot be opened, or does not play within 20 seconds, gives way to the next one;
// the tone comes last and plays again and again until something else is started (or it cannot
// be played). Stopping while a station opens ends the alarm.
class AlarmRinger : public QObject {
  Q_OBJECT

 public:
  AlarmRinger(PlaybackController& playback, PlayerStatus& status, TrackNavigator& navigator,
              const StationSelection& selection, QObject* parent = nullptr);
  // Tests run the fade on a clock of their own; they call Tick themselves.
  AlarmRinger(PlaybackController& playback, PlayerStatus& status, TrackNavigator& navigator,
              const StationSelection& selection, SteadyClock clock, QObject* parent = nullptr);

  void Ring(const AlarmSettings& settings);
  // Moves the fade on.
  void Tick();
  // The tone's file, once it was needed.
  QString tonePath() const;

 Q_SIGNALS:
  // The alarm rings: the windows are to show.
  void ringing();

 private:
  enum class Phase { Idle, Opening, Tone };
  void TryNext();
  void GiveUp(int attempt);
  void GiveUpLater();
  void OnPlayState(int state);
  QString MakeTone();

  PlaybackController& playback_;
  TrackNavigator& navigator_;
  const StationSelection& selection_;
  SteadyClock clock_;
  QTimer fadeTicker_;
  QTimer openDeadline_;
  qint64 fadeStart_ = -1;  // -1: no fade under way
  ListPage page_ = ListPage::Radio;
  QList<PlaylistStation> stations_;
  qsizetype nextStation_ = 0;
  Phase phase_ = Phase::Idle;
  bool started_ = false;  // the engine began to open the current one
  bool playingTone_ = false;
  int attempt_ = 0;
  std::unique_ptr<QTemporaryDir> toneDir_;
};

}  // namespace quenvox
