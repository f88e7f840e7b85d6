#include "playback/alarm.h"

#include <QDataStream>
#include <QFile>
#include <QtMath>
#include <algorithm>

#include "core/app_paths.h"
#include "core/wait_bounds.h"
#include "engine/media_engine.h"
#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "playback/track_navigation.h"

namespace quenvox {
namespace {

constexpr int kDefaultVolume = 50;
constexpr qint64 kDayMs = 24 * 3'600'000;
constexpr int kLongestTickMs = 10'000;
constexpr int kOpenLimitMs = 20'000;
constexpr int kFadeTickMs = 250;
const QString kTimeFormat = QStringLiteral("HH:mm");

QString DaysText(int weekdays) {
  QString days;
  for (int day = 1; day <= 7; ++day) {
    if (weekdays & (1 << (day - 1))) days += QString::number(day);
  }
  return days;
}

int DaysFromText(const QString& text) {
  int weekdays = 0;
  for (QChar c : text) {
    if (c >= u'1' && c <= u'7') weekdays |= 1 << (c.unicode() - u'1');
  }
  return weekdays;
}

QList<PlaylistStation> OwnCategory(const StationSelection& selection, ListPage page,
                                   const char16_t* category) {
  return selection.ownStations(page).stations(QString::fromUtf16(category));
}

}  // namespace

AlarmSettings ReadAlarmSettings(const ConfigStore& config) {
  AlarmSettings s;
  s.on = config.ReadInt(keys::kAlarmOn) == 1;
  const QTime time = QTime::fromString(config.ReadText(keys::kAlarmTime), kTimeFormat);
  if (time.isValid()) s.time = time;
  s.weekdays = DaysFromText(config.ReadText(keys::kAlarmDays));
  s.page = config.ReadInt(keys::kAlarmPage) == 1 ? ListPage::Tv : ListPage::Radio;
  s.station.name = config.ReadText(keys::kAlarmStation);
  if (!s.station.name.isEmpty()) {
    for (const QString& address :
         config.ReadText(keys::kAlarmAddress).split(u' ', Qt::SkipEmptyParts)) {
      s.station.addresses << QString(address).replace(QStringLiteral("%20"), QStringLiteral(" "));
    }
  }
  const int volume = config.ReadInt(keys::kAlarmVolume);
  s.volume = volume >= 1 && volume <= 100 ? volume : kDefaultVolume;
  return s;
}

void WriteAlarmSettings(const ConfigStore& config, const AlarmSettings& s) {
  config.WriteInt(keys::kAlarmOn, s.on ? 1 : 0);
  config.WriteText(keys::kAlarmTime, s.time.toString(kTimeFormat));
  config.WriteText(keys::kAlarmDays, DaysText(s.weekdays));
  config.WriteInt(keys::kAlarmPage, s.page == ListPage::Tv ? 1 : 0);
  config.WriteText(keys::kAlarmStation, s.station.addresses.isEmpty() ? QString() : s.station.name);
  QStringList addresses;
  for (const QString& address : s.station.addresses) {
    addresses << QString(address).replace(u' ', QStringLiteral("%20"));
  }
  config.WriteText(keys::kAlarmAddress, addresses.join(u' '));
  config.WriteInt(keys::kAlarmVolume, s.volume);
}

std::optional<QDateTime> NextAlarmTime(const AlarmSettings& settings, const QDateTime& after) {
  if (!settings.on) return std::nullopt;
  for (int day = 0; day <= 7; ++day) {
    const QDate date = after.date().addDays(day);
    const QDateTime at(date, settings.time, Qt::UTC);
    if (at <= after) continue;
    if (settings.weekdays == 0 || (settings.weekdays & (1 << (date.dayOfWeek() - 1)))) return at;
  }
  return std::nullopt;
}

QList<PlaylistStation> AlarmStations(const PlaylistStation& station,
                                     const QList<PlaylistStation>& favourites) {
  if (station.addresses.isEmpty()) return {};
  QList<PlaylistStation> stations{station};
  if (favourites.isEmpty()) return stations;
  const auto own = std::find_if(favourites.begin(), favourites.end(),
                                [&](const PlaylistStation& f) { return f.name == station.name; });
  const PlaylistStation& next =
      own == favourites.end() || own + 1 == favourites.end() ? favourites.front() : *(own + 1);
  if (next.name != station.name) stations << next;
  return stations;
}

QByteArray AlarmToneWav() {
  constexpr int kRate = 16000;
  constexpr int kSamples = 2 * kRate;
  constexpr int kBeepSamples = kRate / 10;  // four beeps of 0.1 s, 0.1 s apart, then quiet
  constexpr int kRampSamples = kRate / 200;
  constexpr double kPitch = 1000.0;
  QByteArray wav;
  QDataStream out(&wav, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  const auto tag = [&out](const char* text) { out.writeRawData(text, 4); };
  tag("RIFF");
  out << quint32(36 + kSamples * 2);
  tag("WAVE");
  tag("fmt ");
  out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2)
      << quint16(2) << quint16(16);
  tag("data");
  out << quint32(kSamples * 2);
  for (int i = 0; i < kSamples; ++i) {
    const int beep = i / (2 * kBeepSamples);
    const int inBeep = i % (2 * kBeepSamples);
    double level = 0;
    if (beep < 4 && inBeep < kBeepSamples) {
      const int edge = std::min(inBeep, kBeepSamples - 1 - inBeep);
      level = 0.5 * std::min(1.0, static_cast<double>(edge) / kRampSamples) *
              qSin(2 * M_PI * kPitch * i / kRate);
    }
    out << qint16(qRound(level * 32767));
  }
  return wav;
}

QList<AlarmStationChoice> AlarmStationChoices(const StationSelection& selection,
                                              const AlarmSettings& current) {
  QList<AlarmStationChoice> choices;
  const auto add = [&choices](const QString& label, ListPage page, const PlaylistStation& s) {
    if (s.addresses.isEmpty()) return;
    for (const AlarmStationChoice& c : choices) {
      if (c.page == page && c.station.name == s.name) return;
    }
    choices.append({label.isEmpty() ? s.name : label + QStringLiteral(" - ") + s.name, page, s});
  };
  add(QString(), current.page, current.station);
  const PlaylistStation& playing = selection.playing();
  if (selection.nowPlaying() == playing.name) {
    add(QStringLiteral("正在播放"), selection.playingPage(), playing);
  }
  for (const char16_t* category : {kFavouritesCategory, kRecentCategory}) {
    for (ListPage page : kListPages) {
      for (const PlaylistStation& s : OwnCategory(selection, page, category)) {
        add(QString::fromUtf16(category), page, s);
      }
    }
  }
  return choices;
}

Alarm::Alarm(QObject* parent) : Alarm(ScaledWallClock(), parent) {
  ticker_.setSingleShot(true);
  connect(&ticker_, &QTimer::timeout, this, &Alarm::Tick);
}

Alarm::Alarm(WallClock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {}

void Alarm::Load() {
  Arm(ReadAlarmSettings(Config()));
}

void Alarm::Store(const AlarmSettings& settings) {
  WriteAlarmSettings(Config(), settings);
  Arm(settings);
}

void Alarm::Arm(const AlarmSettings& settings) {
  settings_ = settings;
  const QDateTime now = clock_();
  lastTick_ = now;
  lastDue_ = QDateTime();
  next_ = NextAlarmTime(settings_, now);
  ScheduleTick(now);
}

void Alarm::Tick() {
  const QDateTime now = clock_();
  if (next_ && now < lastTick_) {
    const bool rangSince = lastDue_.isValid() && lastDue_ > now && now.msecsTo(lastDue_) <= kDayMs;
    next_ = NextAlarmTime(settings_, rangSince ? lastDue_ : now);
  }
  lastTick_ = now;
  if (next_ && now >= *next_) {
    // After a jump over several of its times, the last of them is the one that may ring.
    QDateTime due = *next_;
    for (auto later = NextAlarmTime(settings_, due); later && *later <= now;
         later = NextAlarmTime(settings_, *later)) {
      due = *later;
    }
    const bool inTime = due.msecsTo(now) < kAlarmGraceMs;
    lastDue_ = due;
    if (settings_.weekdays == 0) {
      settings_.on = false;
      Config().WriteInt(keys::kAlarmOn, 0);
      next_.reset();
    } else {
      next_ = NextAlarmTime(settings_, now);
    }
    if (inTime) Q_EMIT rang(settings_);
  }
  ScheduleTick(now);
}

void Alarm::ScheduleTick(const QDateTime& now) {
  if (!ticker_.isSingleShot()) return;  // a test's clock
  if (!next_) {
    ticker_.stop();
    return;
  }
  const qint64 wait = std::clamp<qint64>(now.msecsTo(*next_), 1, kLongestTickMs);
  ticker_.start(std::max(1, qRound(wait * TestTimeScale())));
}

AlarmRinger::AlarmRinger(PlaybackController& playback, PlayerStatus& status,
                         TrackNavigator& navigator, const StationSelection& selection,
                         QObject* parent)
    : AlarmRinger(playback, status, navigator, selection, ScaledSteadyClock(), parent) {
  fadeTicker_.setInterval(kFadeTickMs);
  connect(&fadeTicker_, &QTimer::timeout, this, &AlarmRinger::Tick);
}

AlarmRinger::AlarmRinger(PlaybackController& playback, PlayerStatus& status,
                         TrackNavigator& navigator, const StationSelection& selection,
                         SteadyClock clock, QObject* parent)
    : QObject(parent),
      playback_(playback),
      navigator_(navigator),
      selection_(selection),
      clock_(std::move(clock)) {
  openDeadline_.setSingleShot(true);
  openDeadline_.setInterval(ScaledWaitBound(kOpenLimitMs));
  connect(&openDeadline_, &QTimer::timeout, this, [this] { GiveUp(attempt_); });
  connect(&status, &PlayerStatus::playStateChanged, this, &AlarmRinger::OnPlayState);
}

void AlarmRinger::Ring(const AlarmSettings& settings) {
  page_ = settings.page;
  stations_ = AlarmStations(settings.station, OwnCategory(selection_, page_, kFavouritesCategory));
  nextStation_ = 0;
  playback_.SetVolumeShare(0.0);
  if (playback_.muted()) playback_.ToggleMute();
  playback_.SetVolume(settings.volume);
  fadeStart_ = clock_();
  if (fadeTicker_.interval() > 0) fadeTicker_.start();
  Q_EMIT ringing();
  TryNext();
}

void AlarmRinger::Tick() {
  if (fadeStart_ < 0) return;
  const double share = FadeShare(clock_() - fadeStart_);
  playback_.SetVolumeShare(share);
  if (share < 1.0) return;
  fadeStart_ = -1;
  fadeTicker_.stop();
}

void AlarmRinger::TryNext() {
  ++attempt_;
  phase_ = Phase::Opening;
  started_ = false;
  playingTone_ = nextStation_ >= stations_.size();
  if (!playingTone_) {
    openDeadline_.start();
    if (!navigator_.PlayStation(page_, stations_[nextStation_++])) GiveUpLater();
    return;
  }
  openDeadline_.stop();
  const QString tone = MakeTone();
  if (tone.isEmpty()) {
    phase_ = Phase::Idle;
    return;
  }
  playback_.PlayOwnFile(tone);
}

// Never inside the call or the engine's event that told of the failure.
void AlarmRinger::GiveUpLater() {
  QMetaObject::invokeMethod(
      this, [this, attempt = attempt_] { GiveUp(attempt); }, Qt::QueuedConnection);
}

// The station of that attempt did not open: the next one, unless another has been started since.
void AlarmRinger::GiveUp(int attempt) {
  if (attempt == attempt_ && phase_ == Phase::Opening) TryNext();
}

void AlarmRinger::OnPlayState(int state) {
  switch (phase_) {
    case Phase::Idle:
      return;
    case Phase::Opening:
      if (state == kPlayTransitioning) started_ = true;
      if (!started_) return;  // what played before stopping
      if (state == kPlayPlaying) {
        openDeadline_.stop();
        phase_ = playingTone_ ? Phase::Tone : Phase::Idle;
      } else if (state == kPlayReady || state == kPlayNoAudioOutput || state == kPlayUnavailable) {
        if (playingTone_) {
          phase_ = Phase::Idle;  // nothing is left to try
          return;
        }
        GiveUpLater();
      } else if (state == kPlayStopped) {
        openDeadline_.stop();
        phase_ = Phase::Idle;  // stopped by the user while it opened
      }
      return;
    case Phase::Tone:
      if (state == kPlayMediaEnded) {
        phase_ = Phase::Opening;
        started_ = false;  // the stop after the end is the tone's own
        GiveUpLater();
      } else if (state == kPlayTransitioning) {
        phase_ = Phase::Idle;  // something else starts
      }
      return;
  }
}

QString AlarmRinger::tonePath() const {
  return toneDir_ ? toneDir_->filePath(QStringLiteral("闹钟.wav")) : QString();
}

QString AlarmRinger::MakeTone() {
  if (!toneDir_) {
    auto dir = std::make_unique<QTemporaryDir>();
    QFile file(dir->filePath(QStringLiteral("闹钟.wav")));
    if (!dir->isValid() || !file.open(QIODevice::WriteOnly) || file.write(AlarmToneWav()) < 0 ||
        !file.flush()) {
      return {};
    }
    toneDir_ = std::move(dir);
  }
  return tonePath();
}

}  // namespace quenvox
