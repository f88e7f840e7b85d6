#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include "fixtures/loopback_server.h"
#include "main_window_fixture.h"
#include "shell/tray.h"
#include "support/scoped_env.h"

namespace quenvox::test {
namespace {

// The main window's controls reach the playback layer, and what it reports reaches them.
class PlaybackTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteConfig(QStringLiteral("[Main]\nSoftName=Quenvox\nvol=60"));
    Start();
  }
  QSlider& slider(const char16_t* name) { return control<QSlider>(QString::fromUtf16(name)); }
};

TEST_F(PlaybackTest, VolumeMuteAndBalanceControlsReachTheEngine) {
  EXPECT_EQ(slider(u"滑块条_音量").value(), 60);
  EXPECT_EQ(engine().volume(), 60);
  slider(u"滑块条_音量").setValue(35);
  EXPECT_EQ(engine().volume(), 35);
  EXPECT_EQ(config().ReadInt(keys::kVol), 35);
  EXPECT_EQ(slider(u"滑块条_音量").toolTip(), QStringLiteral("音量:35"));

  auto& volumeLabel = control<QLabel>(QStringLiteral("音量_标签"));
  const QImage speaker = volumeLabel.pixmap().toImage();
  QTest::mouseClick(&volumeLabel, Qt::LeftButton);
  EXPECT_EQ(engine().volume(), 0);
  EXPECT_NE(volumeLabel.pixmap().toImage(), speaker);
  QTest::mouseClick(&volumeLabel, Qt::LeftButton);
  EXPECT_EQ(engine().volume(), 35);
  EXPECT_EQ(volumeLabel.pixmap().toImage(), speaker);

  slider(u"滑块条_声道").setValue(15);
  EXPECT_EQ(engine().balance(), 50);
  program().playback().OpenMedia(QStringLiteral("http://radio/x"));  // centres the balance
  EXPECT_EQ(slider(u"滑块条_声道").value(), 10);
  EXPECT_EQ(engine().balance(), 0);
}

TEST_F(PlaybackTest, TransportButtonsAndAPressOnTheProgressSliderReachTheEngine) {
  window().show();
  window().resize(376, 246);
  engine().media.length = 300;
  engine().setPlayState(kPlayPlaying);
  QSlider& progress = slider(u"进度滑块条");
  ASSERT_EQ(progress.width(), 368);
  EXPECT_EQ(progress.maximum(), 300);
  QTest::mousePress(&progress, Qt::LeftButton, {}, QPoint(100, 10));
  EXPECT_EQ(engine().calls.back(), QStringLiteral("seek 79"));
  EXPECT_EQ(progress.value(), 79);

  const std::pair<const char16_t*, const char16_t*> buttons[] = {{u"GIF动画按钮_播放", u"pause"},
                                                                 {u"按钮_播放", u"pause"},
                                                                 {u"GIF动画按钮_停止", u"stop"},
                                                                 {u"按钮_停止", u"stop"}};
  for (const auto& [button, call] : buttons) {
    engine().calls.clear();
    control<QAbstractButton>(QString::fromUtf16(button)).click();
    EXPECT_EQ(engine().calls, std::vector<QString>{QString::fromUtf16(call)})
        << QString::fromUtf16(button).toStdString();
  }
  EXPECT_EQ(progress.value(), 0);
}

// Other events pass through the filter of the clickable controls untouched (and, under
// UndefinedBehaviorSanitizer, without being taken for mouse events).
TEST_F(PlaybackTest, ClickableControlsIgnoreEventsOtherThanMouseEvents) {
  window().show();
  engine().calls.clear();
  const QString controls[] = {QStringLiteral("音量_标签"), QStringLiteral("进度滑块条"),
                              QStringLiteral("播放器")};
  for (const QString& name : controls) {
    QWidget& widget = control<QWidget>(name);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)));
    QFocusEvent focus(QEvent::FocusIn);
    QEvent tip(QEvent::ToolTipChange);
    for (QEvent* event : std::initializer_list<QEvent*>{&enter, &focus, &tip}) {
      QCoreApplication::sendEvent(&widget, event);
    }
  }
  EXPECT_EQ(engine().volume(), 60);
  EXPECT_TRUE(engine().calls.empty());
}

TEST_F(PlaybackTest, StatusTimeAndProgressFollowTheEngine) {
  window().show();
  auto& status = control<QLabel>(QStringLiteral("标签_状态"));
  auto& time = control<QLabel>(QStringLiteral("标签_时间"));
  auto& play = control<QToolButton>(QStringLiteral("GIF动画按钮_播放"));
  const QImage playSymbol = play.icon().pixmap(24).toImage();
  engine().media.length = 60;
  engine().position = 12.9;
  engine().positionString = QStringLiteral("00:12");
  engine().setPlayState(kPlayPlaying);
  EXPECT_EQ(status.text(), QStringLiteral(" 正在播放"));
  EXPECT_NE(play.icon().pixmap(24).toImage(), playSymbol);
  EXPECT_TRUE(QTest::qWaitFor([&] { return time.text() == QStringLiteral("00:12"); }, 5000));
  EXPECT_EQ(slider(u"进度滑块条").value(), 12);
  EXPECT_TRUE(slider(u"进度滑块条").isEnabled());

  engine().media.length.reset();
  engine().setPlayState(kPlayPlaying);
  EXPECT_FALSE(slider(u"进度滑块条").isEnabled());
  engine().setPlayState(kPlayTransitioning);
  EXPECT_EQ(time.text(), QString());
  EXPECT_EQ(play.icon().pixmap(24).toImage(), playSymbol);
}

// A station's title is text: its markup shows as written, and nothing in it breaks the status
// line or the window title.
TEST_F(PlaybackTest, StreamTitlesShowAsPlainText) {
  window().show();
  auto& status = control<QLabel>(QStringLiteral("标签_状态"));
  const QString markup =
      QStringLiteral("<font color=red>红</font><img width=300 height=300><table><tr><td>x");
  engine().media.streamTitle = markup + QStringLiteral("\r\n\x1B[31m\x202E歌\a");
  engine().setPlayState(kPlayPlaying);
  const QString shown = markup + QStringLiteral(" 歌");
  EXPECT_TRUE(QTest::qWaitFor([&] { return status.text().endsWith(shown); }, 5000))
      << status.text().toStdString();
  EXPECT_EQ(status.textFormat(), Qt::PlainText);
  EXPECT_TRUE(window().windowTitle().startsWith(shown)) << window().windowTitle().toStdString();
}

TEST_F(PlaybackTest, FullScreenFollowsTheEngineFlag) {
  window().show();
  QWidget& video = control(QStringLiteral("播放器"));
  QTest::mouseDClick(&video, Qt::LeftButton);
  EXPECT_TRUE(engine().fullScreen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window().isFullScreen(); }));
  EXPECT_EQ(video.geometry(), window().rect());
  QTest::mouseDClick(&video, Qt::LeftButton);
  EXPECT_FALSE(engine().fullScreen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window().isFullScreen(); }));
  MenuItem(window(), QStringLiteral("&F.全屏播放")).trigger();
  EXPECT_TRUE(engine().fullScreen());
  QTest::keyClick(&window(), Qt::Key_Escape);
  EXPECT_FALSE(engine().fullScreen());
}

// Keys the window gets (no control holds them) and the wheel over the video area.
TEST_F(PlaybackTest, KeysAndTheWheelDriveThePlayer) {
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  engine().media.length = 300;
  engine().position = 100;
  engine().setPlayState(kPlayPlaying);
  const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_Space, QStringLiteral("pause")},
                                              {Qt::Key_Right, QStringLiteral("seek 105")},
                                              {Qt::Key_Left, QStringLiteral("seek 100")}};
  for (const auto& [key, call] : keys) {
    QTest::keyClick(&window(), key);
    EXPECT_EQ(engine().calls.back(), call) << key;
  }
  QTest::keyClick(&window(), Qt::Key_Up);
  EXPECT_EQ(engine().volume(), 65);
  QTest::keyClick(&window(), Qt::Key_Down);
  QTest::keyClick(&window(), Qt::Key_Down);
  EXPECT_EQ(engine().volume(), 55);
  QTest::keyClick(&window(), Qt::Key_M);
  EXPECT_EQ(engine().volume(), 0);
  QTest::keyClick(&window(), Qt::Key_M);
  QTest::keyClick(&window(), Qt::Key_F);
  EXPECT_TRUE(engine().fullScreen());
  QTest::keyClick(&window(), Qt::Key_Escape);
  EXPECT_FALSE(engine().fullScreen());

  QWidget& video = control(QStringLiteral("播放器"));
  QWheelEvent wheel(QPointF(10, 10), video.mapToGlobal(QPointF(10, 10)), {}, {0, -240},
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&video, &wheel);
  EXPECT_EQ(engine().volume(), 45);

  // Ctrl+O opens, Ctrl+Q ends.
  QSignalSpy exit(&window(), &MainWindow::exitRequested);
  QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(prompts_.records.back().kind, PromptRecord::OpenFile);
  QTest::keyClick(&window(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(exit.count(), 1);
}

TEST_F(PlaybackTest, OpenItemAndDroppedFilesStartPlayback) {
  QFile file(path(QStringLiteral("b.mp3")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  prompts_.files.push_back(file.fileName());
  MenuItem(window(), QStringLiteral("&O.打开")).trigger();
  EXPECT_EQ(engine().URL(), file.fileName());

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

  // A playlist dropped on the station list window is imported; its first station plays, and
  // the user reads what was imported.
  QFile playlist(path(QStringLiteral("台.m3u")));
  ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
  playlist.write("#EXTM3U\n#EXTINF:-1,X\nhttp://x/1\n");
  playlist.close();
  lists().show();
  data.setUrls({QUrl::fromLocalFile(playlist.fileName())});
  QDragEnterEvent listEnter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&lists(), &listEnter);
  EXPECT_TRUE(listEnter.isAccepted());
  QDropEvent listDrop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&lists(), &listDrop);
  EXPECT_TRUE(QTest::qWaitFor([&] { return engine().URL() == "http://x/1"; }, 10000));
  EXPECT_EQ(prompts_.records.back().text, QStringLiteral("已从“台.m3u”导入 1 个电台到分类“台”。"));
}

// The whole program with the real engine (null outputs), as a user opens typed addresses.
class OpenAddressTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(server_.isRunning());
    WriteConfig(QStringLiteral("[Main]\nSoftName=Quenvox\nvol=60"));
    program_ = std::make_unique<Program>(CreateProgramEngine);
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  }
  // Ctrl+L on the main window answered with `line`: the line dialog's record (none: a message's).
  PromptRecord TypeAddress(const QString& line) {
    const size_t before = prompts_.records.size();
    prompts_.lines = {line};
    QTest::keyClick(&window(), Qt::Key_L, Qt::ControlModifier);
    return prompts_.records.size() > before ? prompts_.records.back()
                                            : PromptRecord{PromptRecord::Message};
  }
  const QString& statusLine() { return program().status().statusLine(); }

  ScopedEnv audio_{"QUENVOX_AUDIO_OUTPUT", "null"};
  ScopedEnv video_{"QUENVOX_VIDEO_OUTPUT", "null"};
  LoopbackServer server_;
};

// The sleep timer's time left follows the now-playing line and the tray tip; the menu cancels it,
// and a time of one's own must be whole minutes from 1 to 720.
TEST_F(OpenAddressTest, TheSleepTimerShowsItsTimeLeftUntilCancelled) {
  TypeAddress(server_.url(QStringLiteral("/stream.mp3?title=Night")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().startsWith(u" 正在播放"); }, 20000));
  window().ShowTrayIcon(QStringLiteral("Quenvox"));
  QAction& cancel = MenuItem(window(), QStringLiteral("取消定时"));
  EXPECT_FALSE(cancel.isEnabled());
  MenuItem(window(), QStringLiteral("15 分钟")).trigger();
  EXPECT_TRUE(window().tray().tip().endsWith(u"\r\n睡眠定时 15:00"));
  EXPECT_TRUE(cancel.isEnabled());
  // The now-playing line comes back every few seconds, with the time left.
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().contains(u"Night  [睡眠 14:5"); }, 10000))
      << statusLine().toStdString();

  for (const char16_t* refused : {u"abc", u"0", u"721", u"1.5"}) {
    prompts_.lines = {QString::fromUtf16(refused)};
    MenuItem(window(), QStringLiteral("自定义...")).trigger();
    EXPECT_EQ(prompts_.records.back().kind, PromptRecord::Message);
    EXPECT_TRUE(window().tray().tip().contains(u"睡眠定时 14:5"));
  }
  prompts_.lines = {QStringLiteral(" 2 ")};
  MenuItem(window(), QStringLiteral("自定义...")).trigger();
  EXPECT_TRUE(window().tray().tip().endsWith(u"睡眠定时 2:00"));

  cancel.trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().contains(u"Night"); }, 10000));
  EXPECT_FALSE(statusLine().contains(u"睡眠")) << statusLine().toStdString();
  EXPECT_FALSE(window().tray().tip().contains(u"睡眠"));
  EXPECT_FALSE(cancel.isEnabled());
  EXPECT_EQ(config().ReadInt(keys::kVol), 60);
}

// Ctrl+R records the station playing into the music folder, ticks the menu item and shows
// "录音中" with the time in the status line; Ctrl+R again stops it.
TEST_F(OpenAddressTest, CtrlRRecordsTheStationPlaying) {
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  const ScopedEnv musicDir("XDG_MUSIC_DIR", music.path().toUtf8());
  TypeAddress(server_.url(QStringLiteral("/stream.mp3?title=Night")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().endsWith(u" — Night"); }, 20000));
  QAction& item = MenuItem(window(), QStringLiteral("&R.录音"));
  EXPECT_FALSE(item.isChecked());
  QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(item.isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().contains(u"Night  [录音中 00:0"); }, 10000))
      << statusLine().toStdString();
  QTest::qWait(1500);
  QTest::keyClick(&window(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(item.isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !statusLine().contains(u"录音中"); }, 10000));
  const QDir stations(music.filePath(QStringLiteral("Quenvox")));
  const QStringList folders = stations.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(folders.size(), 1);
  const QStringList files = QDir(stations.filePath(folders[0])).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].endsWith(QStringLiteral(" Night.mp3"))) << files[0].toStdString();
  for (const PromptRecord& r : prompts_.records) EXPECT_NE(r.kind, PromptRecord::Message);
}

// On a clock ten times faster, a minute's timer fades the playing station out and stops it; the
// volume is the user's again afterwards.
TEST_F(OpenAddressTest, TheSleepTimerFadesOutAndStops) {
  const ScopedEnv fast("QUENVOX_TEST_TIME_SCALE", "0.1");
  program_.reset();
  program_ = std::make_unique<Program>(CreateProgramEngine);
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  TypeAddress(server_.url(QStringLiteral("/stream.mp3?title=Night")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().startsWith(u" 正在播放"); }, 20000));
  MediaEngine& engine = program().engine();
  prompts_.lines = {QStringLiteral("1")};
  MenuItem(window(), QStringLiteral("自定义...")).trigger();
  int quietest = engine.settings().volume();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        quietest = std::min(quietest, engine.settings().volume());
        return engine.playState() != kPlayPlaying;
      },
      20000));
  EXPECT_LT(quietest, 60);  // faded (to silence, when a tick came in the last instant)
  EXPECT_EQ(engine.settings().volume(), 60);
  EXPECT_EQ(config().ReadInt(keys::kVol), 60);
  EXPECT_FALSE(MenuItem(window(), QStringLiteral("取消定时")).isEnabled());
}

// The titles a station sends are kept; the window of songs heard lists them newest first,
// filters them and copies a row.
TEST_F(OpenAddressTest, TheSongsHeardAreListedFilteredAndCopied) {
  // 早安 (percent-encoded: the station's name, its address, does not hold it) and Beta.
  const QString stream =
      server_.url(QStringLiteral("/stream.mp3?title=%E6%97%A9%E5%AE%89&title=Beta&titleevery=1"));
  TypeAddress(stream);
  MenuItem(window(), QStringLiteral("&H.听过的歌曲")).trigger();
  auto& songs = Control<QTreeWidget>(window(), QStringLiteral("歌曲列表"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return songs.topLevelItemCount() >= 2; }, 20000));
  program().playback().StopAndClose();
  const QStringList titles{songs.topLevelItem(0)->text(2), songs.topLevelItem(1)->text(2)};
  EXPECT_TRUE(titles == QStringList({"Beta", "早安"}) || titles == QStringList({"早安", "Beta"}))
      << titles.join(u',').toStdString();
  EXPECT_EQ(songs.topLevelItem(0)->text(1), stream);
  Control<QLineEdit>(window(), QStringLiteral("过滤框")).setText(QStringLiteral("早"));
  ASSERT_GE(songs.topLevelItemCount(), 1);
  for (int i = 0; i < songs.topLevelItemCount(); ++i) {
    EXPECT_EQ(songs.topLevelItem(i)->text(2), QStringLiteral("早安"));
  }
  songs.setFocus();
  QTest::keyClick(&songs, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("早安 - ") + stream);
}

TEST_F(OpenAddressTest, ATypedAddressPlaysLikeAStationNamedByIt) {
  const QString stream = server_.url(QStringLiteral("/stream.mp3?title=Typed"));
  QGuiApplication::clipboard()->setText(u' ' + stream + u'\n');
  const PromptRecord asked = TypeAddress(QStringLiteral("  ") + stream + QStringLiteral("\t"));
  EXPECT_EQ(asked.kind, PromptRecord::Line);
  EXPECT_EQ(asked.initial, stream);  // the clipboard's address is offered
  // Playing, the status line names what plays by its address.
  const QString named = QStringLiteral(" 正在播放  ") + stream;
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().startsWith(named); }, 20000))
      << statusLine().toStdString();
  EXPECT_EQ(program().selection().nowPlaying(), stream);
  EXPECT_EQ(config().ReadText(keys::kNotelist, u"1"), stream);

  // The menu item asks too; a cancelled dialog changes nothing.
  prompts_.lines.clear();
  MenuItem(window(), QStringLiteral("打开地址...")).trigger();
  EXPECT_EQ(prompts_.records.back().kind, PromptRecord::Line);
  EXPECT_EQ(program().selection().nowPlaying(), stream);
  EXPECT_TRUE(statusLine().startsWith(u" 正在播放"));
}

TEST_F(OpenAddressTest, AnAddressNoStationListCouldHoldIsRefused) {
  const QString file = path(QStringLiteral("a.mp3"));
  QFile(file).open(QIODevice::WriteOnly);
  for (const QString& refused :
       {QStringLiteral("lavfi://sine"), QStringLiteral("ftp://127.0.0.1/a.mp3"),
        QStringLiteral("file://") + file, file, QStringLiteral("a.mp3"), QStringLiteral("   "),
        QStringLiteral("http://")}) {
    SCOPED_TRACE(refused.toStdString());
    QGuiApplication::clipboard()->setText(refused);
    QSignalSpy lines(&program().status(), &PlayerStatus::statusLineChanged);
    const PromptRecord asked = TypeAddress(refused);
    EXPECT_EQ(asked.kind, PromptRecord::Line);
    EXPECT_EQ(asked.initial, QString());  // not offered either
    EXPECT_EQ(statusLine(), QStringLiteral(" 链接无效..."));
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_EQ(config().ReadText(keys::kNotelist, u"1"), QString());
  }
}

}  // namespace
}  // namespace quenvox::test
