#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "playback/alarm.h"
#include "support/playback_rig.h"
#include "support/print_qt.h"
#include "support/scoped_env.h"

namespace quenvox::test {
namespace {

// Monday, 4 January 2027, on the wall clock.
QDateTime At(int day, int hour, int minute, int second = 0) {
  return QDateTime(QDate(2027, 1, 4).addDays(day), QTime(hour, minute, second), Qt::UTC);
}

constexpr int kWorkdays = 0b0011111;  // Monday to Friday
constexpr int kWeekend = 0b1100000;
constexpr int kSunday = 0b1000000;

AlarmSettings Settings(int weekdays, QTime time = QTime(7, 0)) {
  AlarmSettings s;
  s.on = true;
  s.time = time;
  s.weekdays = weekdays;
  return s;
}

TEST(AlarmTest, NextRingTime) {
  const struct {
    const char* name;
    AlarmSettings settings;
    QDateTime after;
    std::optional<QDateTime> next;
  } cases[] = {
      {"once, later today", Settings(0), At(0, 6, 59), At(0, 7, 0)},
      {"once, the very minute: tomorrow", Settings(0), At(0, 7, 0), At(1, 7, 0)},
      {"once, past: tomorrow", Settings(0), At(0, 22, 0), At(1, 7, 0)},
      {"workdays, from Friday", Settings(kWorkdays), At(4, 8, 0), At(7, 7, 0)},
      {"workdays, on Wednesday morning", Settings(kWorkdays), At(2, 5, 0), At(2, 7, 0)},
      {"weekend, from Monday", Settings(kWeekend), At(0, 6, 0), At(5, 7, 0)},
      {"Sunday, that morning", Settings(kSunday), At(6, 6, 0), At(6, 7, 0)},
      {"Sunday, just after: a week on", Settings(kSunday), At(6, 7, 0, 1), At(13, 7, 0)},
      {"late evening", Settings(0, QTime(23, 59)), At(0, 23, 58), At(0, 23, 59)},
      {"off", AlarmSettings{}, At(0, 6, 0), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextAlarmTime(c.settings, c.after), c.next) << c.name;
  }
}

class AlarmSettingsTest : public ProgramDirTest {};

// [Alarm] holds every setting; what cannot be read gives the defaults.
TEST_F(AlarmSettingsTest, StoredInTheAlarmSection) {
  AlarmSettings s = Settings(kWorkdays | kSunday, QTime(6, 45));
  s.page = ListPage::Tv;
  s.station = {QStringLiteral("中国之声"),
               {QStringLiteral("http://r/1"), QStringLiteral("http://r/a b")},
               {}};
  s.volume = 35;
  WriteAlarmSettings(Config(), s);
  EXPECT_EQ(Config().ReadText(u"Alarm", u"time"), QStringLiteral("06:45"));
  EXPECT_EQ(Config().ReadText(u"Alarm", u"days"), QStringLiteral("123457"));
  EXPECT_EQ(Config().ReadText(u"Alarm", u"address"), QStringLiteral("http://r/1 http://r/a%20b"));
  const AlarmSettings read = ReadAlarmSettings(Config());
  EXPECT_TRUE(read.on);
  EXPECT_EQ(read.time, QTime(6, 45));
  EXPECT_EQ(read.weekdays, kWorkdays | kSunday);
  EXPECT_EQ(read.page, ListPage::Tv);
  EXPECT_EQ(read.station.name, s.station.name);
  EXPECT_EQ(read.station.addresses, s.station.addresses);
  EXPECT_EQ(read.volume, 35);

  WriteConfig(QStringLiteral("[alarm]\non=yes\ntime=25:00\ndays=0x9\nvolume=300\nstation=X\n"));
  const AlarmSettings odd = ReadAlarmSettings(Config());
  EXPECT_FALSE(odd.on);
  EXPECT_EQ(odd.time, QTime(7, 0));
  EXPECT_EQ(odd.weekdays, 0);
  EXPECT_EQ(odd.volume, 50);
  EXPECT_TRUE(odd.station.addresses.isEmpty());
}

// The alarm on a clock of the test's own: each step sets the clock and ticks; the rings are
// counted after each.
class AlarmClockTest : public ProgramDirTest {
 protected:
  QDateTime now_ = At(0, 6, 0);
  Alarm alarm_{[this] { return now_; }};
  QSignalSpy rings_{&alarm_, &Alarm::rang};
};

TEST_F(AlarmClockTest, RingsAtItsTimeAndAfterClockJumps) {
  struct Step {
    QDateTime clock;
    qsizetype rings;
  };
  const struct {
    const char* name;
    int weekdays;
    std::vector<Step> steps;
    bool onAtEnd;
  } cases[] = {
      {"once: rings, then turns off",
       0,
       {{At(0, 6, 59, 59), 0}, {At(0, 7, 0), 1}, {At(1, 7, 0), 1}, {At(2, 7, 5), 1}},
       false},
      {"workdays: every morning but the weekend",
       kWorkdays,
       {{At(0, 7, 0), 1},
        {At(1, 7, 0, 5), 2},
        {At(5, 7, 0), 2},
        {At(6, 7, 0), 2},
        {At(7, 7, 1), 3}},
       true},
      {"a suspend past it by less than 10 minutes: rings", 0, {{At(0, 7, 9, 59), 1}}, false},
      {"a suspend past it by 10 minutes or more: passes, and turns off",
       0,
       {{At(0, 7, 10), 0}, {At(1, 7, 0), 0}},
       false},
      {"a long suspend over several mornings: only the one just missed rings",
       kWorkdays,
       {{At(3, 7, 3), 1}, {At(3, 7, 4), 1}, {At(4, 7, 0), 2}},
       true},
      {"the clock goes back an hour after the ring: not twice",
       kWorkdays,
       {{At(0, 7, 0), 1}, {At(0, 7, 30), 1}, {At(0, 6, 30), 1}, {At(0, 7, 0), 1}, {At(1, 7, 0), 2}},
       true},
      {"the clock goes forward an hour before it: rings late by less than 10 minutes",
       0,
       {{At(0, 6, 55), 0}, {At(0, 7, 5), 1}},
       false},
      {"the clock goes back before it: rings at the time on the new clock",
       0,
       {{At(0, 6, 50), 0}, {At(0, 5, 50), 0}, {At(0, 6, 59), 0}, {At(0, 7, 0), 1}},
       false},
      {"a clock set days back is corrected: rings on the new clock's next morning",
       kWorkdays,
       {{At(2, 7, 0), 1}, {At(0, 8, 0), 1}, {At(1, 7, 0), 2}},
       true},
  };
  for (const auto& c : cases) {
    now_ = At(0, 6, 0);
    rings_.clear();
    alarm_.Store(Settings(c.weekdays));
    for (const Step& step : c.steps) {
      now_ = step.clock;
      alarm_.Tick();
      EXPECT_EQ(rings_.size(), step.rings)
          << c.name << " at " << step.clock.toString().toStdString();
    }
    EXPECT_EQ(alarm_.settings().on, c.onAtEnd) << c.name;
    EXPECT_EQ(ReadAlarmSettings(Config()).on, c.onAtEnd) << c.name;
  }
}

// The alarm rings with its station playing: fading in from silence at its volume, the favourites
// and the tone after it when a station does not open.
class AlarmRingerTest : public PlaybackRig {
 protected:
  void SetUp() override {
    PlaybackRig::SetUp();
    WriteTestLists();
    Write(QStringLiteral("data/myradio.ini"),
          QStringLiteral("[收藏]\nA=http://f/a\nB=http://f/b\nC=http://f/c\n"
                         "[最近收听]\nX=http://x/1\n"));
    selection_.FillCategoryLists();
    playback_.SetVolume(80);
  }

  // The addresses given to the engine, in order.
  QStringList Started() const {
    QStringList urls;
    for (const QString& call : engine_.calls) {
      if (call.startsWith(u"setURL ")) urls << call.mid(7);
    }
    return urls;
  }
  // The station now opening fails; the next one starts from the event loop.
  void Fail() {
    engine_.setPlayState(kPlayTransitioning);
    engine_.setPlayState(kPlayReady);
    QCoreApplication::processEvents();
  }
  void Play() {
    engine_.setPlayState(kPlayTransitioning);
    engine_.setPlayState(kPlayPlaying);
  }
  AlarmSettings WithStation(const QString& name, const QString& address) {
    AlarmSettings s = Settings(0);
    if (!address.isEmpty()) s.station = {name, {address}, {}};
    s.volume = 40;
    return s;
  }

  qint64 now_ = 0;
  AlarmRinger ringer_{playback_, status_, navigator_, selection_, [this] { return now_; }};
};

TEST_F(AlarmRingerTest, FadesInToTheAlarmsVolume) {
  QSignalSpy ringing(&ringer_, &AlarmRinger::ringing);
  ringer_.Ring(WithStation(QStringLiteral("B"), QStringLiteral("http://f/b")));
  EXPECT_EQ(ringing.size(), 1);
  Play();
  EXPECT_EQ(engine_.volume(), 0);
  EXPECT_EQ(playback_.volume(), 40);  // the slider shows the alarm's volume
  const std::pair<qint64, int> curve[] = {
      {3'000, 4}, {15'000, 20}, {29'000, 39}, {30'000, 40}, {45'000, 40}};
  for (const auto& [ms, volume] : curve) {
    now_ = ms;
    ringer_.Tick();
    EXPECT_EQ(engine_.volume(), volume) << ms;
  }
  EXPECT_EQ(Config().ReadInt(keys::kVol), 40);
  playback_.SetVolume(70);  // the fade is over: the slider rules again
  EXPECT_EQ(engine_.volume(), 70);
}

TEST_F(AlarmRingerTest, AMutedPlayerIsHeard) {
  playback_.ToggleMute();
  playback_.SetVolume(40);
  ringer_.Ring(WithStation(QStringLiteral("B"), QStringLiteral("http://f/b")));
  now_ = kFadeMs;
  ringer_.Tick();
  EXPECT_FALSE(playback_.muted());
  EXPECT_EQ(engine_.volume(), 40);
}

TEST_F(AlarmRingerTest, FallsBackToTheNextFavouriteThenToTheTone) {
  const struct {
    const char* name;
    QString station;
    QString address;
    QStringList tried;  // before the tone
  } cases[] = {
      {"a favourite: the one after it", "B", "http://f/b", {"http://f/b", "http://f/c"}},
      {"the last favourite: the first", "C", "http://f/c", {"http://f/c", "http://f/a"}},
      {"a recent station: the first favourite", "X", "http://x/1", {"http://x/1", "http://f/a"}},
      {"an address no station can hold: skipped", "Y", "file:///etc/passwd", {"http://f/a"}},
      {"no station: the tone alone", "", "", {}},
  };
  for (const auto& c : cases) {
    engine_.calls.clear();
    ringer_.Ring(WithStation(c.station, c.address));
    QCoreApplication::processEvents();
    for (qsizetype i = 0; i < c.tried.size(); ++i) Fail();
    QStringList tried = Started();
    ASSERT_FALSE(tried.isEmpty()) << c.name;
    const QString tone = tried.takeLast();
    EXPECT_EQ(tried, c.tried) << c.name;
    EXPECT_EQ(tone, ringer_.tonePath()) << c.name;
    EXPECT_TRUE(tone.endsWith(u"/闹钟.wav")) << c.name;
    Play();
  }
  QFile tone(ringer_.tonePath());
  ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
  EXPECT_EQ(tone.readAll(), AlarmToneWav());
}

// The tone rings on until something else is started or it cannot be played; a station that plays
// is kept; a stop while a station opens ends the alarm.
TEST_F(AlarmRingerTest, TheToneRepeatsAndAStationThatPlaysIsKept) {
  ringer_.Ring(WithStation({}, {}));
  Play();
  for (int round = 0; round < 2; ++round) {
    engine_.calls.clear();
    engine_.setPlayState(kPlayMediaEnded);
    engine_.setPlayState(kPlayStopped);  // the engine stops what has ended
    QCoreApplication::processEvents();
    EXPECT_EQ(Started(), QStringList{ringer_.tonePath()});
    Play();
  }
  navigator_.PlayTypedAddress(QStringLiteral("http://typed/1"));
  Play();
  engine_.calls.clear();
  engine_.setPlayState(kPlayMediaEnded);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Started().isEmpty());

  ringer_.Ring(WithStation(QStringLiteral("B"), QStringLiteral("http://f/b")));
  Play();
  engine_.calls.clear();
  Fail();  // it drops later: no business of the alarm's
  EXPECT_TRUE(Started().isEmpty());

  ringer_.Ring(WithStation(QStringLiteral("B"), QStringLiteral("http://f/b")));
  engine_.setPlayState(kPlayTransitioning);
  playback_.StopPlayback();
  engine_.setPlayState(kPlayStopped);
  engine_.calls.clear();
  Fail();
  EXPECT_TRUE(Started().isEmpty());

  ringer_.Ring(WithStation({}, {}));  // without an engine even the tone fails: no more tries
  engine_.calls.clear();
  Fail();
  EXPECT_TRUE(Started().isEmpty());
}

// A station that neither plays nor fails gives way after 20 seconds (a fiftieth of that here).
TEST_F(AlarmRingerTest, AStationThatDoesNotOpenInTimeGivesWay) {
  const ScopedEnv fast("QUENVOX_TEST_TIME_SCALE", "0.02");
  AlarmRinger ringer(playback_, status_, navigator_, selection_, [this] { return now_; });
  ringer.Ring(WithStation(QStringLiteral("B"), QStringLiteral("http://f/b")));
  engine_.setPlayState(kPlayTransitioning);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Started().size() == 2; }, 5000));
  EXPECT_EQ(Started().last(), QStringLiteral("http://f/c"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Started().size() == 3; }, 5000));
  EXPECT_EQ(Started().last(), ringer.tonePath());
}

}  // namespace
}  // namespace quenvox::test
