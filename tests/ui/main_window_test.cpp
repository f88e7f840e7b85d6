/*
 * Runs the program through the fixture and checks what comes out: window geometry, menu ticks,
 * engine calls, prompts and the values left in config.ini. Settings go into the file before Start,
 * which builds the program and its scripted engine; after that the tests act through menu items,
 * buttons or direct calls on the window. A test that starts more than once calls Stop in between,
 * so references taken from the earlier window must not be used again. Prompt records belong to the
 * fixture and the style sheet to qApp, so both outlive a Stop.
 */
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "main_window_fixture.h"
#include "shell/tray.h"

namespace quenvox::test {
namespace {

TEST_F(MainWindowTest, StartsFromTheSettingsFile) {
  struct Case {
    const char* name;
    QString config;  // empty: no config.ini at all
    int height;
    bool simple, onTop, tray;
    QString title;  // one space: a blank title bar
    int volume;
  };
  // Simple mode is 142 high and full mode 280. The second row spells the section [Main] and its
  // keys still apply. For ico, 1.00000005 is only 0.00000005 away from 1 and counts as 1, while
  // 0.5 does not.
  const Case cases[] = {
      {"no file", {}, 142, true, false, false, " ", 0},
      {"full mode", "[Main]\nSoftName=收音机\nmoshi=2\nvol=35", 280, false, false, false, "收音机",
       35},
      {"explicit simple", "[main]\nmoshi=0\nontop=1", 142, true, true, false, " ", 0},
      {"ontop 2 is not on top", "[main]\nontop=2", 142, true, false, false, " ", 0},
      {"ico within tolerance", "[main]\nico=1.00000005", 142, true, false, true, " ", 0},
      {"ico 0.5 leaves the tray", "[main]\nico=0.5", 142, true, false, false, " ", 0},
      {"garbage", QString::fromLatin1("\x01\x02[main\n=\n\xff\xfe"), 142, true, false, false, " ",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // StartWith deletes config.ini first, so a row with no text does not inherit the file of the
    // row before it.
    MainWindow& w = StartWith(c.config);
    EXPECT_EQ(w.frameGeometry().height(), c.height);
    EXPECT_EQ(w.frameGeometry().width(), 384);
    EXPECT_EQ(MenuItem(w, QStringLiteral("&R.简单模式")).isChecked(), c.simple);
    EXPECT_EQ(MenuItem(w, QStringLiteral("&S.前端显示")).isChecked(), c.onTop);
    EXPECT_EQ(bool(w.windowFlags() & Qt::WindowStaysOnTopHint), c.onTop);
    EXPECT_EQ(w.tray().shown(), c.tray);
    EXPECT_EQ(w.windowTitle(), c.title);
    // The volume is checked on the slider and on the engine, since one could be set without the
    // other.
    EXPECT_EQ(control<QSlider>(QStringLiteral("滑块条_音量")).value(), c.volume);
    EXPECT_EQ(engine().volume(), c.volume);
    EXPECT_EQ(engine().balance(), 0);
    EXPECT_FALSE(engine().autoStart());
    EXPECT_TRUE(engine().stretchToFit());
    EXPECT_EQ(control<QLabel>(QStringLiteral("标签_状态")).text(), QString());
    EXPECT_EQ(control<QPushButton>(QStringLiteral("按钮")).text(), QStringLiteral(">>"));
    Stop();
  }
  // The records pile up over all rows, so this one check shows that no row raised a message, the
  // garbage one included.
  EXPECT_TRUE(prompts_.records.empty());
}

TEST_F(MainWindowTest, MissingSkinIsReportedOnceAndAValidOneApplies) {
  WriteConfig(QStringLiteral("[main]\nDefaultSkin=/skin/没有.she"));
  Start();
  ASSERT_EQ(prompts_.records.size(), 1u);
  EXPECT_EQ(prompts_.records[0].text, QStringLiteral("皮肤未找到!"));
  EXPECT_EQ(prompts_.records[0].icon, PromptIcon::None);
  Stop();

  QFile skin(path(QStringLiteral("skin/好.she")));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  skin.write("QLabel#标签_状态 { color: #123456; }");
  skin.close();
  // The setting begins with a slash but is taken below the program directory: this names the file
  // just written to its skin folder.
  WriteConfig(QStringLiteral("[main]\nDefaultSkin=/skin/好.she"));
  Start();
  // Still the one record from the first start; the valid skin adds none.
  EXPECT_EQ(prompts_.records.size(), 1u);
  EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#123456")));
  // A file that is no style sheet replaces the skin without a message; the window still lays out.
  window().ApplySkin(path(QStringLiteral("config.ini")));
  EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("#123456")));
  EXPECT_EQ(prompts_.records.size(), 1u);
  window().show();
  window().resize(376, 246);
  EXPECT_EQ(control(QStringLiteral("播放器")).geometry(), QRect(0, 24, 376, 128));
  // A file above 1 MiB is no skin: the message, and the skin stays.
  QFile big(path(QStringLiteral("skin/big.she")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // The rule after the 2 MiB of spaces is valid, so only the size can be the reason for refusing
  // the file.
  big.write(QByteArray(2 * 1024 * 1024, ' ') + "QLabel { color: #654321; }");
  big.close();
  // The previous skin wiped the colour, so a known sheet is set again to tell "kept" from
  // "cleared".
  qApp->setStyleSheet(QStringLiteral("QLabel { color: #123456; }"));
  window().ApplySkin(big.fileName());
  EXPECT_EQ(prompts_.records.size(), 2u);
  EXPECT_EQ(prompts_.records.back().text, QStringLiteral("皮肤未找到!"));
  EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#123456")));
  // qApp keeps its sheet after the program is gone; without this reset it would style the windows
  // of later tests.
  qApp->setStyleSheet(QString());
}

TEST_F(MainWindowTest, SimpleModeAndAlwaysOnTopToggleAndPersist) {
  MainWindow& w = Start();
  MenuItem(w, QStringLiteral("&R.简单模式")).trigger();
  EXPECT_EQ(w.frameGeometry().height(), 280);
  EXPECT_FALSE(MenuItem(w, QStringLiteral("&R.简单模式")).isChecked());
  // config() opens a store on the file itself, so this checks what was saved, not what the window
  // remembers. Leaving simple mode saves 1, entering it saves 0.
  EXPECT_EQ(config().ReadText(keys::kMoshi), QStringLiteral("1"));
  MenuItem(w, QStringLiteral("&R.简单模式")).trigger();
  EXPECT_EQ(w.frameGeometry().height(), 142);
  EXPECT_EQ(config().ReadText(keys::kMoshi), QStringLiteral("0"));

  MenuItem(w, QStringLiteral("&S.前端显示")).trigger();
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(config().ReadText(keys::kOntop), QStringLiteral("1"));
  MenuItem(w, QStringLiteral("&S.前端显示")).trigger();
  EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(config().ReadText(keys::kOntop), QStringLiteral("0"));
}

// Without a tray host (as here) hidden windows could not be reached again: closing ends the
// program whatever main/hide says; with one, hide=0 hides both windows (the end-to-end tests).
TEST_F(MainWindowTest, CloseEndsAsTheSettingSaysAndSavesThePosition) {
  for (const char16_t* hide : {u"0", u"1", u"2"}) {
    SCOPED_TRACE(QString::fromUtf16(hide).toStdString());
    WriteConfig(QStringLiteral("[main]\nico=1\nhide=") + QString::fromUtf16(hide));
    MainWindow& w = Start();
    // A spy counts only what is emitted after it is created, so it has to exist before the close.
    QSignalSpy exit(&w, &MainWindow::exitRequested);
    w.show();
    w.move(77, 66);
    w.close();
    EXPECT_EQ(exit.count(), 1);
    EXPECT_EQ(engine().calls.back(), QStringLiteral("close"));
    EXPECT_EQ(config().ReadText(keys::kLeft), QStringLiteral("77"));
    EXPECT_EQ(config().ReadText(keys::kTop), QStringLiteral("66"));
    Stop();
  }
}

TEST_F(MainWindowTest, TrayClicksHideAndShowBothWindows) {
  MainWindow& w = Start();
  w.show();
  lists().show();
  w.OnTrayAction(TrayIcon::kToggleWindows);
  EXPECT_TRUE(w.isHidden());
  EXPECT_TRUE(lists().isHidden());
  w.OnTrayAction(TrayIcon::kToggleWindows);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(lists().isVisible());
  // A number that is not the toggle action must leave the window shown.
  w.OnTrayAction(7);
  EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, ExitStopsTheEngineAndSavesThePosition) {
  MainWindow& w = Start();
  w.move(12, 34);
  QSignalSpy exit(&w, &MainWindow::exitRequested);
  MenuItem(w, QStringLiteral("&X.退出")).trigger();
  // At least one stop is asked for, not exactly one; what matters is that close is the engine's
  // last call.
  EXPECT_GE(std::count(engine().calls.begin(), engine().calls.end(), QStringLiteral("stop")), 1);
  EXPECT_EQ(engine().calls.back(), QStringLiteral("close"));
  EXPECT_EQ(exit.count(), 1);
  EXPECT_EQ(config().ReadText(keys::kLeft), QStringLiteral("12"));
  EXPECT_EQ(config().ReadText(keys::kTop), QStringLiteral("34"));
}

TEST_F(MainWindowTest, TrayIconFollowsTheProgramsCalls) {
  MainWindow& w = Start();
  EXPECT_FALSE(w.tray().shown());
  w.ShowTrayIcon(QStringLiteral("Quenvox\r\n正在播放:a.mp3"));
  EXPECT_TRUE(w.tray().shown());
  EXPECT_EQ(w.tray().tip(), QStringLiteral("Quenvox\r\n正在播放:a.mp3"));
  w.ShowTrayIcon(QStringLiteral("b"));
  EXPECT_EQ(w.tray().tip(), QStringLiteral("b"));
  w.RemoveTrayIcon();
  EXPECT_FALSE(w.tray().shown());
  // Removing an icon that is already gone must change nothing.
  w.RemoveTrayIcon();
  EXPECT_FALSE(w.tray().shown());
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
  MainWindow& w = Start();
  w.show();  // a hidden window gets its resize events when shown
  w.resize(376, 246);
  EXPECT_EQ(control(QStringLiteral("播放器")).geometry(), QRect(0, 24, 376, 128));
  EXPECT_EQ(control(QStringLiteral("分组框")).y(), 194);
  EXPECT_EQ(control<QPushButton>(QStringLiteral("按钮")).geometry(), QRect(360, 194, 16, 47));
  EXPECT_EQ(lists().height(), 246);  // no frames without a window manager
  w.resize(384, 100);
  // At height 246 the player gets 128, leaving 118 for the rest. At 100 the same sum would give
  // -18, so the height has to stop at 0.
  EXPECT_EQ(control(QStringLiteral("播放器")).height(), 0);
}

TEST_F(MainWindowTest, StationListWindowDocksAndToggles) {
  MainWindow& w = Start();
  w.show();
  StationListWindow* list = &lists();
  list->show();
  w.move(200, 150);
  // QRect::right() is the last column inside the rectangle, hence the + 1: a window 384 wide at x
  // 200 ends at 583 and the list starts at 584.
  EXPECT_EQ(list->frameGeometry().topLeft(), QPoint(w.frameGeometry().right() + 1, 150));
  list->move(0, 0);
  // One pixel further, because moving to the position it already has would send no move event to
  // pull the list back.
  w.move(201, 150);
  EXPECT_EQ(list->frameGeometry().topLeft(), QPoint(w.frameGeometry().right() + 1, 150));
  control<QPushButton>(QStringLiteral("按钮")).click();
  EXPECT_TRUE(list->isHidden());
  EXPECT_EQ(control<QPushButton>(QStringLiteral("按钮")).text(), QStringLiteral("<<"));
  control<QPushButton>(QStringLiteral("按钮")).click();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(control<QPushButton>(QStringLiteral("按钮")).text(), QStringLiteral(">>"));
  list->close();
  EXPECT_TRUE(list->isHidden());
  // Closing the list by its own window gives "<", while hiding it with the button gives "<<".
  EXPECT_EQ(control<QPushButton>(QStringLiteral("按钮")).text(), QStringLiteral("<"));
}

TEST_F(MainWindowTest, RearrangeCentresAndSavesThePosition) {
  MainWindow& w = Start();
  w.show();
  w.move(300, 200);
  MenuItem(w, QStringLiteral("&R.重新排列")).trigger();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Integer centres round, so an odd and an even width can differ by one pixel.
  EXPECT_LE(std::abs(w.frameGeometry().center().x() - screen.center().x()), 1);
  EXPECT_EQ(config().ReadInt(keys::kLeft), w.frameGeometry().left());
  EXPECT_EQ(config().ReadInt(keys::kTop), w.frameGeometry().top());
  EXPECT_EQ(lists().frameGeometry().left(), w.frameGeometry().right() + 1);
}

TEST_F(MainWindowTest, MovesSnapToTheScreenEdges) {
  WriteConfig(QStringLiteral("[main]\nmagnetism=25"));
  MainWindow& w = Start();
  w.show();
  w.move(20, 24);
  EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(0, 0));
  // The list docks to the snapped position, so its top is 0 and not the requested 24.
  EXPECT_EQ(lists().frameGeometry().topLeft(), QPoint(w.frameGeometry().right() + 1, 0));
  // 20 and 24 lie within the distance of 25 and snapped; 26 lies outside it and stays.
  w.move(26, 100);
  EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(26, 100));
}

// While playing, the progress slider moves every second: only the part around the old and new
// handle is repainted, and what is on the screen afterwards matches a full repaint, under every
// shipped skin and without one.
TEST_F(MainWindowTest, ProgressSliderRepaintsOnlyAroundItsHandle) {
  struct PaintRects : QObject {
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
      // Returning false lets the slider still handle the event; true would swallow the paint.
      return false;
    }
  };
  // The empty entry is the round without a skin. It comes first because this loop never clears the
  // sheet that ApplySkin leaves on qApp.
  QStringList skins{QString()};
  const QDir skinDir(QStringLiteral(QUENVOX_SOURCE_DIR "/dist/skin"));
  for (const QString& name : skinDir.entryList({QStringLiteral("*.she")}))
    skins << skinDir.filePath(name);
  // Catches a wrong skin path, which would otherwise leave only the skinless round and still pass.
  ASSERT_GE(skins.size(), 4);
  WriteConfig(QStringLiteral("[main]\nmoshi=2"));
  for (const QString& skin : skins) {
    SCOPED_TRACE(skin.toStdString());
    MainWindow& w = Start();
    if (!skin.isEmpty()) w.ApplySkin(skin);
    w.show();
    auto* slider = &control<QSlider>(QStringLiteral("进度滑块条"));
    slider->setMaximum(60);
    // The frame, known once the window is shown, sizes the window again: its repaint comes first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Pending events run first, so the repaint is done before the grab. The pixels are read from
    // the screen because rendering the widget afresh would hide leftovers of the old handle.
    const auto screen = [&] {
      QCoreApplication::processEvents();
      return QGuiApplication::primaryScreen()
          ->grabWindow(w.winId(), slider->x(), slider->y(), slider->width(), slider->height())
          .toImage();
    };
    // Installed only after the window has settled, so the first paints are not counted.
    PaintRects paints;
    slider->installEventFilter(&paints);
    // One-second steps, then jumps (a seek, a stop) that repaint the span between.
    for (const auto& [value, step] :
         {std::pair{1, true}, {2, true}, {3, true}, {30, false}, {29, true}, {0, false}}) {
      // Also drops the full repaint made at the end of the previous value.
      paints.rects.clear();
      slider->setValue(value);
      const QImage partial = screen();
      ASSERT_EQ(paints.rects.size(), 1u) << value;
      // A step moves the handle by 1/60 of its travel, so a narrow strip is enough. The jump from
      // 3 to 30 covers 27/60, so jumps have no width limit.
      if (step) {
        EXPECT_LT(paints.rects[0].width(), slider->width() / 8) << value;
      }
      // Paints the whole slider at once; a trace the partial repaint left behind would make the
      // two images differ.
      slider->repaint();
      EXPECT_EQ(partial, screen()) << "value " << value;
    }
    // Must come before Stop, which destroys the slider this pointer refers to.
    slider->removeEventFilter(&paints);
    Stop();
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace quenvox::test
