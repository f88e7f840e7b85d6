#include <QSignalSpy>
#include <QTest>

#include "support/playback_rig.h"

namespace quenvox::test {
namespace {

class PlayerStatusTest : public PlaybackRig {
 protected:
  // 中国之声 plays, sending the title 新闻联播, and the now-playing line has been shown.
  void PlayTitledStation() {
    selection_.setNowPlaying(QStringLiteral("中国之声"));
    engine_.setURL(QStringLiteral("http://radio/live"));
    engine_.media.streamTitle = QStringLiteral("新闻联播");
    engine_.setPlayState(kPlayPlaying);
    status_.NowPlayingTick();
  }
};

TEST_F(PlayerStatusTest, PlayStatesShowTheirTextsAndSwitchTheTimers) {
  struct Row {
    int state;
    QString text;
    bool realTime, buffering, nowPlaying;
  };
  engine_.media.length = 100;
  const Row rows[] = {
      {kPlayBuffering, QStringLiteral(" 正在缓冲,请稍后... "), false, true, false},
      {kPlayPlaying, QStringLiteral(" 正在播放"), true, false, true},
      {kPlayPaused, QStringLiteral(" 已暂停"), false, false, true},
      {kPlayPlaying, QStringLiteral(" 正在播放"), true, false, true},
      {kPlayMediaEnded, QStringLiteral(" 已停止"), false, false, true},
      {kPlayTransitioning, QStringLiteral(" 连接中,请稍后..."), false, false, true},
      {kPlayReady, QStringLiteral(" 链接无效..."), false, false, true},
      {kPlayReconnecting, QStringLiteral(" 连接失败,尝试重新连接,请稍后..."), false, false, true},
      {kPlayStopped, QStringLiteral(" 已停止"), false, false, true},
      {kPlayPlaying, QStringLiteral(" 正在播放"), true, false, true},
      {kPlayNoAudioOutput, QStringLiteral(" 无法打开声音输出设备"), false, false, true},
      {kPlayBuffering, QStringLiteral(" 正在缓冲,请稍后... "), false, true, true},
      {kPlayUnavailable, QStringLiteral(" 播放组件不可用,无法播放"), false, false, true},
      {14, QStringLiteral(" "), false, false, true},
  };
  QSignalSpy lines(&status_, &PlayerStatus::statusLineChanged);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    engine_.setPlayState(r.state);
    EXPECT_EQ(status_.statusLine(), r.text);
    EXPECT_EQ(lines.takeLast().at(0).toString(), r.text);
    EXPECT_EQ(status_.realTimeClock().isActive(), r.realTime);
    EXPECT_EQ(status_.bufferingClock().isActive(), r.buffering);
    EXPECT_EQ(status_.nowPlayingClock().isActive(), r.nowPlaying);
  }
  engine_.raiseOpenState(13);
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 媒体已被打开"));
  engine_.raiseOpenState(22);
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" "));
}

TEST_F(PlayerStatusTest, PlayButtonSymbolFollowsTheStates) {
  QSignalSpy symbols(&status_, &PlayerStatus::playSymbolChanged);
  engine_.media.length = 100;
  engine_.setPlayState(kPlayPlaying);  // a file: the button offers pause
  engine_.setPlayState(kPlayTransitioning);
  engine_.media.length.reset();
  engine_.setPlayState(kPlayPlaying);  // a live stream cannot pause: no change
  engine_.setPlayState(kPlayStopped);
  ASSERT_EQ(symbols.size(), 3);
  EXPECT_FALSE(symbols[0].at(0).toBool());
  EXPECT_TRUE(symbols[1].at(0).toBool());
  EXPECT_TRUE(symbols[2].at(0).toBool());
}

TEST_F(PlayerStatusTest, EndedAndStoppedStatesStopTheEngineAndFailuresResetTheProgress) {
  engine_.setPlayState(kPlayMediaEnded);
  EXPECT_EQ(engine_.calls, std::vector<QString>{QStringLiteral("stop")});
  engine_.setPlayState(kPlayStopped);
  EXPECT_EQ(engine_.calls.size(), 2u);

  engine_.media.length = 60;
  engine_.position = 12.9;
  for (int state : {kPlayReady, kPlayNoAudioOutput, kPlayUnavailable}) {
    SCOPED_TRACE(state);
    engine_.setPlayState(kPlayPlaying);
    status_.RealTimeTick();
    ASSERT_EQ(status_.progressMaximum(), 60);
    ASSERT_EQ(status_.progressValue(), 12);
    QSignalSpy range(&status_, &PlayerStatus::progressRangeChanged);
    QSignalSpy value(&status_, &PlayerStatus::progressValueChanged);
    engine_.setPlayState(state);
    EXPECT_EQ(range.takeLast().at(0).toInt(), 100);
    EXPECT_EQ(value.takeLast().at(0).toInt(), 0);
    EXPECT_EQ(status_.progressMaximum(), 100);
    EXPECT_EQ(status_.progressValue(), 0);
  }
  EXPECT_EQ(engine_.calls.size(), 2u) << "a failure does not stop the engine again";
}

TEST_F(PlayerStatusTest, LiveStreamDisablesTheProgressAndAFileMovesIt) {
  QSignalSpy time(&status_, &PlayerStatus::timeTextChanged);
  QSignalSpy value(&status_, &PlayerStatus::progressValueChanged);
  engine_.media.length.reset();
  engine_.positionString = QStringLiteral("00:07");
  engine_.position = 7.5;
  engine_.setPlayState(kPlayPlaying);
  EXPECT_FALSE(status_.progressEnabled());
  EXPECT_EQ(status_.progressMaximum(), 10);
  value.clear();
  status_.RealTimeTick();
  EXPECT_EQ(time.takeLast().at(0).toString(), QStringLiteral("00:07"));
  EXPECT_TRUE(value.isEmpty());  // the slider of a live stream stays at 0

  engine_.media.length = 60;
  engine_.position = 12.9;
  engine_.setPlayState(kPlayPlaying);
  EXPECT_TRUE(status_.progressEnabled());
  EXPECT_EQ(status_.progressMaximum(), 60);
  status_.RealTimeTick();
  EXPECT_EQ(value.takeLast().at(0).toInt(), 12);
  EXPECT_EQ(status_.progressValue(), 12);
}

TEST_F(PlayerStatusTest, BufferingTicksShowThePercentage) {
  engine_.setPlayState(kPlayBuffering);
  for (int percent : {0, 45}) {
    engine_.buffering = percent;
    status_.BufferingTick();
    EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在缓冲:%1%").arg(percent));
  }
  engine_.setPlayState(kPlayPlaying);
  EXPECT_FALSE(status_.bufferingClock().isActive());
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放"));
}

// Half a second after playing starts, once: the station's name for a stream.
TEST_F(PlayerStatusTest, NowPlayingLineForAStreamShowsTheStationName) {
  QSignalSpy tips(&status_, &PlayerStatus::trayTipChanged);
  selection_.setNowPlaying(QStringLiteral("中国之声"));
  engine_.setURL(QStringLiteral("http://radio/live"));
  engine_.setPlayState(kPlayPlaying);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !status_.nowPlayingClock().isActive(); }, 5000));
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  中国之声"));
  EXPECT_TRUE(tips.isEmpty());
}

TEST_F(PlayerStatusTest, NowPlayingLineForAFileShowsItsNameAndSetsTheTrayTip) {
  Write(QStringLiteral("config.ini"), QStringLiteral("[Main]\nSoftName=Quenvox"));
  QSignalSpy tips(&status_, &PlayerStatus::trayTipChanged);
  engine_.setURL(path(QStringLiteral("b.mp3")));
  engine_.setPlayState(kPlayPlaying);
  status_.NowPlayingTick();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  b.mp3"));
  EXPECT_EQ(selection_.nowPlaying(), QStringLiteral("b.mp3"));
  ASSERT_EQ(tips.size(), 1);
  EXPECT_EQ(tips[0].at(0).toString(), QStringLiteral("Quenvox\r\n正在播放:b.mp3"));
}

// The title a station sends follows in the now-playing line and goes out with the name; stop
// and a station change clear it.
TEST_F(PlayerStatusTest, StreamTitlesFollowAndClear) {
  QSignalSpy nowPlaying(&status_, &PlayerStatus::nowPlayingChanged);
  PlayTitledStation();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  中国之声 — 新闻联播"));
  ASSERT_FALSE(nowPlaying.isEmpty());
  EXPECT_EQ(nowPlaying.last(),
            (QVariantList{QStringLiteral("中国之声"), QStringLiteral("新闻联播")}));

  nowPlaying.clear();
  status_.RealTimeTick();  // the same title: nothing changes
  EXPECT_TRUE(nowPlaying.isEmpty());
  engine_.media.streamTitle = QStringLiteral("天气预报");
  status_.RealTimeTick();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  中国之声 — 天气预报"));
  EXPECT_EQ(nowPlaying.takeLast().at(1).toString(), QStringLiteral("天气预报"));

  // While buffering, a new title waits for the now-playing line.
  engine_.setPlayState(kPlayBuffering);
  engine_.media.streamTitle = QStringLiteral("音乐");
  status_.RealTimeTick();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在缓冲,请稍后... "));

  for (int state : {kPlayStopped, kPlayTransitioning, kPlayReady, kPlayMediaEnded}) {
    SCOPED_TRACE(state);
    engine_.setPlayState(kPlayPlaying);
    status_.NowPlayingTick();
    nowPlaying.clear();
    engine_.setPlayState(state);
    EXPECT_EQ(status_.streamTitle(), QString());
    ASSERT_EQ(nowPlaying.size(), 1);
    EXPECT_EQ(nowPlaying[0], (QVariantList{QString(), QString()}));
  }
}

// The guide's programme stands in the now-playing line where the station sends no title, the next
// one in the status line's tip; a title the station sends comes first.
TEST_F(PlayerStatusTest, TheGuidesProgrammeShowsWhereTheStationSendsNoTitle) {
  QSignalSpy tips(&status_, &PlayerStatus::statusTipChanged);
  QSignalSpy programmes(&status_, &PlayerStatus::programmeChanged);
  selection_.setNowPlaying(QStringLiteral("CCTV-1"));
  engine_.setURL(QStringLiteral("http://tv/live.m3u8"));
  engine_.setPlayState(kPlayPlaying);
  status_.NowPlayingTick();
  status_.ShowProgramme(QStringLiteral("新闻联播"), QStringLiteral("19:30 天气预报"));
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  CCTV-1 — 新闻联播"));
  EXPECT_EQ(tips.last().at(0).toString(), QStringLiteral("下一节目: 19:30 天气预报"));
  EXPECT_EQ(programmes.last().at(0).toString(), QStringLiteral("新闻联播"));

  engine_.media.streamTitle = QStringLiteral("直播");
  status_.RealTimeTick();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  CCTV-1 — 直播"));

  // While another line shows, a new programme waits for the now-playing line.
  engine_.setPlayState(kPlayBuffering);
  status_.ShowProgramme(QStringLiteral("焦点访谈"), QString());
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在缓冲,请稍后... "));
  EXPECT_EQ(tips.last().at(0).toString(), QString());
}

// A dropped stream whose reconnects are used up ends: no clock brings its last title back.
TEST_F(PlayerStatusTest, AStreamThatGaveUpKeepsItsTitleCleared) {
  QSignalSpy nowPlaying(&status_, &PlayerStatus::nowPlayingChanged);
  PlayTitledStation();
  engine_.setPlayState(kPlayReconnecting);
  engine_.setPlayState(kPlayReady);  // the engine still holds the item's last title
  ASSERT_EQ(nowPlaying.last(), (QVariantList{QString(), QString()}));
  for (const QTimer* clock : {&status_.realTimeClock(), &status_.bufferingClock()}) {
    EXPECT_FALSE(clock->isActive());
  }
  nowPlaying.clear();
  QTest::qWait(700);  // longer than any of the clocks
  EXPECT_TRUE(nowPlaying.isEmpty());
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 链接无效..."));
}

TEST_F(PlayerStatusTest, NowPlayingLineWaitsForPlaying) {
  engine_.setURL(QStringLiteral("http://radio/live"));
  engine_.setPlayState(kPlayPlaying);
  engine_.setPlayState(kPlayBuffering);
  status_.NowPlayingTick();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在缓冲,请稍后... "));
  EXPECT_FALSE(status_.nowPlayingClock().isActive());
}

}  // namespace
}  // namespace quenvox::test
