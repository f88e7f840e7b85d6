#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimeEdit>

#include <algorithm>

#include "fixtures/loopback_server.h"
#include "main_window_fixture.h"
#include "support/scoped_env.h"
#include "support/station_lists.h"

namespace quenvox::test {
namespace {

// The whole program with the real engine (null outputs), its clocks running ten times faster:
// the alarm is set in its window, and rings with the windows hidden.
class AlarmWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(server_.isRunning());
    // The alarm's station cannot be opened; the favourite after it is a stream of the server.
    WriteConfig(QStringLiteral("[Main]\nSoftName=Quenvox\nvol=60\n[Alarm]\nstation=坏台\n"
                               "address=%1\nvolume=30\ndays=135\n")
                    .arg(server_.url(QStringLiteral("/404"))));
    WriteGbkFile(path(QStringLiteral("data/radio.ini")), kRadioList);
    WriteGbkFile(path(QStringLiteral("data/myradio.ini")),
                 QStringLiteral("[收藏]\n坏台=%1\n晨曲=%2\n")
                     .arg(server_.url(QStringLiteral("/404")), stream_));
    program_ = std::make_unique<Program>(CreateProgramEngine);
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    MenuItem(window(), QStringLiteral("&A.闹钟...")).trigger();
  }
  template <typename T>
  T& alarmControl(const char16_t* name) {
    return Control<T>(window(), QString::fromUtf16(name));
  }
  // Sets the alarm for the next minute but one, once, with the station at `row` of the window;
  // returns its time.
  QTime SetAlarmOnce(int row) {
    const QTime now = QTime::currentTime();
    const QTime ring = QTime(now.hour(), now.minute()).addSecs(120);
    alarmControl<QCheckBox>(u"闹钟开启选择框").setChecked(true);
    alarmControl<QTimeEdit>(u"闹钟时间框").setTime(ring);
    alarmControl<QRadioButton>(u"单次单选框").click();
    alarmControl<QComboBox>(u"闹钟电台组合框").setCurrentIndex(row);
    alarmControl<QPushButton>(u"确定按钮").click();
    return ring;
  }

  ScopedEnv fast_{"QUENVOX_TEST_TIME_SCALE", "0.1"};
  ScopedEnv audio_{"QUENVOX_AUDIO_OUTPUT", "null"};
  ScopedEnv video_{"QUENVOX_VIDEO_OUTPUT", "null"};
  LoopbackServer server_;
  const QString stream_ = server_.url(QStringLiteral("/stream.mp3?title=Morning"));
};

// The window shows [Alarm]; weekly needs a day before OK takes it.
TEST_F(AlarmWindowTest, ShowsTheStoredSettings) {
  EXPECT_FALSE(alarmControl<QCheckBox>(u"闹钟开启选择框").isChecked());
  EXPECT_EQ(alarmControl<QTimeEdit>(u"闹钟时间框").time(), QTime(7, 0));
  EXPECT_TRUE(alarmControl<QRadioButton>(u"每周单选框").isChecked());
  for (int day = 1; day <= 7; ++day) {
    EXPECT_EQ(Control<QCheckBox>(window(), QStringLiteral("星期选择框%1").arg(day)).isChecked(),
              day % 2 == 1 && day < 7)
        << day;
  }
  auto& stations = alarmControl<QComboBox>(u"闹钟电台组合框");
  EXPECT_EQ(stations.currentText(), QStringLiteral("坏台"));
  QStringList items;
  for (int i = 0; i < stations.count(); ++i) items << stations.itemText(i);
  EXPECT_EQ(items, QStringList({"坏台", "收藏 - 晨曲", "铃声"}));
  EXPECT_EQ(alarmControl<QSlider>(u"闹钟音量滑块条").value(), 30);

  auto& ok = alarmControl<QPushButton>(u"确定按钮");
  for (int day : {1, 3, 5})
    Control<QCheckBox>(window(), QStringLiteral("星期选择框%1").arg(day)).click();
  EXPECT_FALSE(ok.isEnabled());
  alarmControl<QRadioButton>(u"单次单选框").click();
  EXPECT_TRUE(ok.isEnabled());
}

// Set for the next minute but one, once: at that time the windows come back, the alarm's station
// fails, the next favourite plays, fading in from silence to the alarm's volume, and the alarm
// turns itself off.
TEST_F(AlarmWindowTest, RingsWithTheNextFavouriteFadingIn) {
  const QTime ring = SetAlarmOnce(0);
  EXPECT_EQ(config().ReadText(u"Alarm", u"on"), QStringLiteral("1"));
  EXPECT_EQ(config().ReadText(u"Alarm", u"time"), ring.toString(QStringLiteral("HH:mm")));
  EXPECT_EQ(config().ReadText(u"Alarm", u"days"), QString());
  window().hide();  // as hiding in the tray does
  lists().hide();

  MediaEngine& engine = program().engine();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window().isVisible(); }, 20000));
  EXPECT_TRUE(lists().isVisible());
  int loudest = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        loudest = std::max(loudest, engine.settings().volume());
        return engine.URL() == stream_ && engine.playState() == kPlayPlaying;
      },
      20000))
      << program().status().statusLine().toStdString();
  EXPECT_LT(loudest, 30);  // still fading in
  const QVariantList requests =
      server_.getJson(QStringLiteral("/_requests")).array().toVariantList();
  ASSERT_GE(requests.size(), 2);
  EXPECT_EQ(requests.front().toString(), QStringLiteral("/404"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine.settings().volume() == 30; }, 10000));
  EXPECT_EQ(config().ReadInt(keys::kVol), 30);
  EXPECT_EQ(config().ReadText(u"Alarm", u"on"), QStringLiteral("0"));
}

// The tone chosen: the engine plays the program's own tone, and again once it has ended.
TEST_F(AlarmWindowTest, TheToneRingsAgainAndAgain) {
  QSignalSpy states(&program().status(), &PlayerStatus::playStateChanged);
  SetAlarmOnce(2);
  EXPECT_EQ(config().ReadText(u"Alarm", u"station"), QString());
  MediaEngine& engine = program().engine();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return engine.URL().endsWith(u"/闹钟.wav") && engine.playState() == kPlayPlaying; },
      20000))
      << program().status().statusLine().toStdString();
  const auto plays = [&] {
    return std::count_if(states.begin(), states.end(),
                         [](const QList<QVariant>& s) { return s.at(0).toInt() == kPlayPlaying; });
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return plays() >= 2; }, 10000));
  EXPECT_TRUE(engine.URL().endsWith(u"/闹钟.wav"));
}

}  // namespace
}  // namespace quenvox::test
