#include <QMimeData>
#include <QTest>

#include "main_window_fixture.h"
#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "shell/tray.h"
#include "stations/station_list_window.h"

namespace quenvox::test {
namespace {

class PlaybackTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteConfig(QStringLiteral("[Main]\nSoftName=Quenvox\nvol=60\nfilter=媒体 (*.mp3)"));
    Start();
  }
  QString history(int n) { return config().ReadText(keys::kNotelist, QString::number(n)); }
  QString makeFile(const QString& name) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return f.fileName();
  }
  PlaybackController& playback() { return window().playback(); }
};

TEST_F(PlaybackTest, OpeningRecordsTheFiveNewestAddresses) {
  for (int i = 1; i <= 6; ++i) playback().OpenMedia(QStringLiteral("http://radio/%1").arg(i));
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(history(n), QStringLiteral("http://radio/%1").arg(7 - n));
  EXPECT_EQ(engine().URL(), QStringLiteral("http://radio/6"));
  EXPECT_EQ(engine().calls.back(), QStringLiteral("play"));
}

TEST_F(PlaybackTest, ExistingLocalFilePlaysAndRemembersItsFolder) {
  const QString file = makeFile(QStringLiteral("a.mp3"));
  playback().OpenMedia(file);
  playback().OpenMedia(file);
  EXPECT_EQ(history(1), file);
  EXPECT_EQ(history(2), file);
  EXPECT_EQ(config().ReadText(keys::kOpenlist), dir_.path());
  EXPECT_EQ(engine().URL(), file);
}

TEST_F(PlaybackTest, MissingFileShowsTheMessageAndChangesNothing) {
  playback().OpenMedia(QStringLiteral("http://radio/1"));
  engine().calls.clear();
  playback().OpenMedia(path(QStringLiteral("gone.mp3")));
  ASSERT_EQ(prompts_.records.size(), 1u);
  EXPECT_EQ(prompts_.records[0].text,
            QStringLiteral("对不起，您要播放的媒体文件不存在！请重新打开或指定地址！"));
  EXPECT_EQ(prompts_.records[0].title, QStringLiteral("Quenvox"));
  EXPECT_EQ(prompts_.records[0].icon, PromptIcon::Information);
  EXPECT_EQ(history(1), QStringLiteral("http://radio/1"));
  EXPECT_EQ(history(2), QString());
  EXPECT_EQ(config().ReadText(keys::kOpenlist), QString());
  EXPECT_EQ(engine().calls.end(),
            std::find(engine().calls.begin(), engine().calls.end(), QStringLiteral("play")));
}

TEST_F(PlaybackTest, BareNameStartsNothing) {
  engine().calls.clear();
  playback().OpenMedia(QStringLiteral("a.mp3"));
  EXPECT_TRUE(prompts_.records.empty());
  EXPECT_EQ(history(1), QString());
  EXPECT_EQ(engine().URL(), QString());
}

TEST_F(PlaybackTest, OpenDialogGetsFilterAndFolderAndItsChoicePlays) {
  config().WriteText(keys::kOpenlist, dir_.path());
  playback().OpenMedia(QString());  // cancelled
  EXPECT_EQ(history(1), QString());
  const QString file = makeFile(QStringLiteral("b.mp3"));
  prompts_.files.push_back(file);
  window().openItem->trigger();
  ASSERT_EQ(prompts_.records.size(), 2u);
  EXPECT_EQ(prompts_.records[1].kind, PromptRecord::OpenFile);
  EXPECT_EQ(prompts_.records[1].filter, QStringLiteral("媒体 (*.mp3)"));
  EXPECT_EQ(prompts_.records[1].directory, dir_.path());
  EXPECT_EQ(history(1), file);
  EXPECT_EQ(engine().URL(), file);
}

TEST_F(PlaybackTest, DroppedFilesStartWithoutChecks) {
  window().show();  // hidden windows take no drops
  const QString gone = path(QStringLiteral("gone.mp3"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(gone)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window(), &drop);
  EXPECT_EQ(engine().URL(), gone);
  EXPECT_EQ(history(1), gone);
  EXPECT_TRUE(prompts_.records.empty());
}

TEST_F(PlaybackTest, VolumeMuteAndBalanceReachTheEngine) {
  EXPECT_EQ(engine().volume(), 60);
  window().滑块条_音量->setValue(35);
  EXPECT_EQ(engine().volume(), 35);
  EXPECT_EQ(config().ReadInt(keys::kVol), 35);
  EXPECT_EQ(window().滑块条_音量->toolTip(), QStringLiteral("音量:35"));

  QTest::mouseClick(window().音量_标签, Qt::LeftButton);
  EXPECT_TRUE(playback().muted());
  EXPECT_EQ(engine().volume(), 0);
  EXPECT_EQ(config().ReadInt(keys::kVol), 35);
  // The slider still drives the engine while the label shows muted.
  window().滑块条_音量->setValue(40);
  EXPECT_EQ(engine().volume(), 40);
  QTest::mouseClick(window().音量_标签, Qt::LeftButton);
  EXPECT_FALSE(playback().muted());
  EXPECT_EQ(engine().volume(), 40);

  window().滑块条_声道->setValue(15);
  EXPECT_EQ(engine().balance(), 50);
  playback().OpenMedia(QStringLiteral("http://radio/x"));  // every open centres the balance
  EXPECT_EQ(engine().balance(), 0);
  EXPECT_EQ(window().滑块条_声道->value(), 10);
}

TEST_F(PlaybackTest, APressOnTheProgressSliderSeeks) {
  window().resize(376, 246);
  ASSERT_EQ(window().进度滑块条->width(), 368);
  window().进度滑块条->setMaximum(300);
  QTest::mousePress(window().进度滑块条, Qt::LeftButton, {}, QPoint(100, 10));
  EXPECT_EQ(engine().calls.back(), QStringLiteral("seek 79"));
  EXPECT_EQ(window().进度滑块条->value(), 79);
  QTest::mousePress(window().进度滑块条, Qt::LeftButton, {}, QPoint(250, 10));
  EXPECT_EQ(engine().calls.back(), QStringLiteral("seek 212"));
}

TEST_F(PlaybackTest, PlayPauseDependsOnTheItemHavingALength) {
  playback().OpenMedia(QStringLiteral("http://radio/live"));
  engine().setDuration(QString());
  engine().setPlayState(kPlayPlaying);
  engine().calls.clear();
  window().GIF动画按钮_播放->click();  // a live stream does not pause
  EXPECT_TRUE(engine().calls.empty());

  engine().setDuration(QStringLiteral("245.6"));
  engine().setPlayState(kPlayPlaying);
  window().GIF动画按钮_播放->click();
  EXPECT_EQ(engine().calls.back(), QStringLiteral("pause"));
  EXPECT_EQ(playback().mediaDuration(), 245);
  EXPECT_FALSE(window().实时时钟.isActive());
  engine().setPlayState(kPlayPaused);
  window().按钮_播放->click();
  EXPECT_EQ(engine().calls.back(), QStringLiteral("play"));

  window().GIF动画按钮_停止->click();
  EXPECT_EQ(engine().calls.back(), QStringLiteral("stop"));
  EXPECT_EQ(window().进度滑块条->value(), 0);
}

TEST_F(PlaybackTest, FullScreenFollowsTheEngineFlag) {
  window().show();
  QTest::mouseDClick(window().播放器, Qt::LeftButton);
  EXPECT_TRUE(engine().fullScreen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window().isFullScreen(); }));
  EXPECT_EQ(window().播放器->geometry(), window().rect());
  QTest::mouseDClick(window().播放器, Qt::LeftButton);
  EXPECT_FALSE(engine().fullScreen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window().isFullScreen(); }));
  window().fullScreenItem->trigger();
  EXPECT_TRUE(engine().fullScreen());
  QTest::keyClick(&window(), Qt::Key_Escape);
  EXPECT_FALSE(engine().fullScreen());
}

struct StateRow {
  int state;
  QString text;
  bool realTime, buffering, nowPlaying;
};

TEST_F(PlaybackTest, PlayStatesShowTheirTextsAndSwitchTheTimers) {
  engine().setDuration(QStringLiteral("100"));
  const StateRow rows[] = {
      {kPlayBuffering, QStringLiteral(" 正在缓冲,请稍后... "), false, true, false},
      {kPlayPlaying, QStringLiteral(" 正在播放"), true, false, true},
      {kPlayPaused, QStringLiteral(" 已暂停"), false, false, true},
      {kPlayPlaying, QStringLiteral(" 正在播放"), true, false, true},
      {kPlayMediaEnded, QStringLiteral(" 已停止"), false, false, true},
      {kPlayTransitioning, QStringLiteral(" 连接中,请稍后..."), false, false, true},
      {kPlayReady, QStringLiteral(" 链接无效..."), false, false, true},
      {kPlayReconnecting, QStringLiteral(" 连接失败,尝试重新连接,请稍后..."), false, false, true},
      {kPlayStopped, QStringLiteral(" 已停止"), false, false, true},
      {12, QStringLiteral(" "), false, false, true},
  };
  for (const StateRow& r : rows) {
    SCOPED_TRACE(r.state);
    engine().setPlayState(r.state);
    EXPECT_EQ(window().标签_状态->text(), r.text);
    EXPECT_EQ(window().实时时钟.isActive(), r.realTime);
    EXPECT_EQ(window().缓冲时钟.isActive(), r.buffering);
    EXPECT_EQ(window().播放时钟.isActive(), r.nowPlaying);
  }
  engine().raiseOpenState(13);
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" 媒体已被打开"));
  engine().raiseOpenState(22);
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" "));
}

TEST_F(PlaybackTest, EndedAndStoppedStatesStopTheEngine) {
  engine().calls.clear();
  engine().setPlayState(kPlayMediaEnded);
  EXPECT_EQ(engine().calls, std::vector<QString>{QStringLiteral("stop")});
  engine().setPlayState(kPlayReady);
  EXPECT_EQ(window().进度滑块条->maximum(), 100);
  EXPECT_EQ(window().进度滑块条->value(), 0);
}

TEST_F(PlaybackTest, LiveStreamDisablesTheProgressSlider) {
  playback().OpenMedia(QStringLiteral("http://radio/live"));
  engine().setDuration(QString());
  engine().positionString = QStringLiteral("00:07");
  engine().setPlayState(kPlayPlaying);
  EXPECT_FALSE(window().进度滑块条->isEnabled());
  EXPECT_EQ(window().进度滑块条->maximum(), 10);
  window().status().RealTimeTick();
  EXPECT_EQ(window().标签_时间->text(), QStringLiteral("00:07"));
  EXPECT_EQ(window().进度滑块条->value(), 0);

  engine().setDuration(QStringLiteral("60"));
  engine().position = 12.9;
  engine().setPlayState(kPlayPlaying);
  EXPECT_TRUE(window().进度滑块条->isEnabled());
  window().status().RealTimeTick();
  EXPECT_EQ(window().进度滑块条->value(), 12);
}

TEST_F(PlaybackTest, BufferingTicksShowThePercentage) {
  engine().setPlayState(kPlayBuffering);
  engine().buffering = 0;
  window().status().BufferingTick();
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" 正在缓冲:0%"));
  engine().buffering = 45;
  window().status().BufferingTick();
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" 正在缓冲:45%"));
  engine().setPlayState(kPlayPlaying);
  EXPECT_FALSE(window().缓冲时钟.isActive());
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" 正在播放"));
}

TEST_F(PlaybackTest, NowPlayingLineForAStreamShowsTheStationName) {
  window().stationListWindow()->记录标题标签->setText(QStringLiteral("中国之声"));
  playback().OpenMedia(QStringLiteral("http://radio/live"));
  engine().setPlayState(kPlayPlaying);
  QTest::qWait(700);
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" 正在播放  中国之声"));
  EXPECT_FALSE(window().播放时钟.isActive());
  EXPECT_FALSE(window().tray().shown());
}

TEST_F(PlaybackTest, NowPlayingLineForAFileShowsItsNameAndSetsTheTrayTip) {
  const QString file = makeFile(QStringLiteral("b.mp3"));
  prompts_.files.push_back(file);
  playback().OpenMedia(QString());
  engine().setPlayState(kPlayPlaying);
  window().status().NowPlayingTick();
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" 正在播放  b.mp3"));
  EXPECT_EQ(window().stationListWindow()->记录标题标签->text(), QStringLiteral("b.mp3"));
  EXPECT_EQ(window().tray().tip(), QStringLiteral("Quenvox\r\n正在播放:b.mp3"));
}

TEST_F(PlaybackTest, NowPlayingLineWaitsForPlaying) {
  playback().OpenMedia(QStringLiteral("http://radio/live"));
  engine().setPlayState(kPlayPlaying);
  engine().setPlayState(kPlayBuffering);
  window().status().NowPlayingTick();
  EXPECT_EQ(window().标签_状态->text(), QStringLiteral(" 正在缓冲,请稍后... "));
}

TEST_F(PlaybackTest, HoverTipsNameTheControls) {
  EXPECT_EQ(window().GIF动画按钮_上->toolTip(), QStringLiteral("上一播放曲目"));
  EXPECT_EQ(window().GIF动画按钮_正在播放->toolTip(), QStringLiteral("播放窗口"));
  EXPECT_EQ(window().进度滑块条->toolTip(), QStringLiteral("进度指示条"));
}

}  // namespace
}  // namespace quenvox::test
