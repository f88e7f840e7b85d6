#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "fixtures/loopback_server.h"
#include "main_window_fixture.h"
#include "shell/tray.h"
#include "support/station_lists.h"

namespace quenvox::test {
namespace {

// The station list window shows the station selection and hands the user's choices on.
class StationListTest : public MainWindowTest {
 protected:
  // The station files must be in place before Start reads them. Start is left to the tests,
  // because several of them write their configuration first.
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteGbkFile(path(QStringLiteral("data/radio.ini")), kRadioList);
    WriteGbkFile(path(QStringLiteral("data/tv.ini")), kTvList);
  }
  QListWidget& list(const char16_t* name) { return control<QListWidget>(QString::fromUtf16(name)); }
  QTabWidget& tabs() { return control<QTabWidget>(QStringLiteral("选择夹")); }
  // A user's click on a row: the selection handlers run.
  void ClickRow(QListWidget& list, int row) {
    // visualItemRect answers in viewport coordinates, so the event goes to the viewport and not to
    // the list itself. The row needs a real rectangle, which is why tests show the windows before
    // clicking.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(row)).center());
  }
  void DoubleClickRow(QListWidget& list, int row) {
    // The plain click comes first, as with a real mouse, so the row is already current when the
    // double click arrives. With single-click play on, this first click alone can start the
    // station.
    ClickRow(list, row);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       list.visualItemRect(list.item(row)).center());
  }
};

TEST_F(StationListTest, StartsOnTheRadioPageWithTheFirstCategory) {
  Start();
  ShowWindows();
  EXPECT_EQ(lists().windowTitle(), QStringLiteral("播放列表..."));
  EXPECT_TRUE(lists().isVisible());
  EXPECT_EQ(Items(list(u"列表框电台")), (QStringList{"收藏", "最近收听", "新闻", "音乐", "空"}));
  // Rows 0 and 1 hold the favourites and the recently played stations, so the first category of
  // the station file is row 2.
  EXPECT_EQ(list(u"列表框电台").currentRow(), 2);
  EXPECT_EQ(Items(list(u"列表框电台项目")), (QStringList{"中国之声", "经济之声", "乕乚台"}));
  // A category is chosen at start but no station: -1 means that no row is current. The television
  // page has no current category either until it is first opened.
  EXPECT_EQ(list(u"列表框电台项目").currentRow(), -1);
  EXPECT_EQ(Items(list(u"列表框电视")), (QStringList{"收藏", "最近收听", "新闻", "体育"}));
  EXPECT_EQ(list(u"列表框电视").currentRow(), -1);
  EXPECT_EQ(list(u"列表框电视项目").count(), 0);
  EXPECT_TRUE(list(u"列表框电视项目").isHidden());
}

// A channel's logo from the own TV list's side file shows beside it; a mark takes its place.
TEST_F(StationListTest, ChannelsShowTheirLogosAndAMarkBeforeIt) {
  QTemporaryDir files;
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(files.filePath(QStringLiteral("dw.png"))));
  LoopbackServer server(files.path());
  ASSERT_TRUE(server.isRunning());
  WriteGbkFile(
      path(QStringLiteral("data/mytv_extra.ini")),
      QStringLiteral("[channel:DW]\nlogo=%1\n").arg(server.url(QStringLiteral("/dw.png"))));
  Start();
  ShowWindows();
  tabs().setCurrentIndex(1);
  ClickRow(list(u"列表框电视"), 2);
  QListWidget& channels = list(u"列表框电视项目");
  ASSERT_EQ(Items(channels), (QStringList{"CCTV", "DW"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !channels.item(1)->icon().isNull(); }, 10000));
  EXPECT_TRUE(channels.item(0)->icon().isNull());
  const qint64 logo = channels.item(1)->icon().cacheKey();
  lists().ShowStationMarks(ListPage::Tv, {{QStringLiteral("DW"), QStringLiteral("坏了")}});
  EXPECT_NE(channels.item(1)->icon().cacheKey(), logo);
  lists().ShowStationMarks(ListPage::Tv, {});
  EXPECT_EQ(channels.item(1)->icon().cacheKey(), logo);
}

TEST_F(StationListTest, PagesSwitchAndKeepTheirSelections) {
  Start();
  ShowWindows();
  ClickRow(list(u"列表框电台"), 3);
  EXPECT_EQ(Items(list(u"列表框电台项目")), (QStringList{"音乐之声", "Alpha"}));
  // Opening the television page for the first time selects its own first category, again row 2,
  // and fills its station list. The radio page's choice of row 3 must survive the round trip
  // below.
  tabs().setCurrentIndex(1);
  EXPECT_EQ(program().selection().currentPage(), ListPage::Tv);
  EXPECT_EQ(list(u"列表框电视").currentRow(), 2);
  EXPECT_EQ(Items(list(u"列表框电视项目")), (QStringList{"CCTV", "DW"}));
  EXPECT_TRUE(list(u"列表框电台项目").isHidden());
  tabs().setCurrentIndex(0);
  EXPECT_EQ(list(u"列表框电台").currentRow(), 3);
  EXPECT_EQ(Items(list(u"列表框电台项目")), (QStringList{"音乐之声", "Alpha"}));
  EXPECT_TRUE(list(u"列表框电视项目").isHidden());
}

TEST_F(StationListTest, DoubleClickPlaysAndSetsTheTrayTip) {
  WriteConfig(QStringLiteral("[Main]\nSoftName=Quenvox"));
  Start();
  ShowWindows();
  DoubleClickRow(list(u"列表框电台项目"), 2);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/3"));
  EXPECT_EQ(control<QLabel>(QStringLiteral("记录标题标签")).text(), QStringLiteral("乕乚台"));
  EXPECT_EQ(window().tray().tip(), QStringLiteral("Quenvox\r\n正在播放 - 乕乚台"));
  // Cleared so that the comparison below sees the calls of the second double click alone. That one
  // lands on the station playing and must stop it, with no new start after the close.
  engine().calls.clear();
  DoubleClickRow(list(u"列表框电台项目"), 2);
  EXPECT_EQ(engine().calls, (std::vector<QString>{"stop", "close"}));
}

// The engine gets ready while the user chooses: the pointer over a list (once), the open dialog.
TEST_F(StationListTest, ChoosingPreparesTheEngine) {
  Start();
  ShowWindows();
  EXPECT_EQ(engine().preloads, 0);
  QListWidget& stations = list(u"列表框电台项目");
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10),
                   stations.viewport()->mapToGlobal(QPointF(10, 10)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // sendEvent delivers at once, so the count can be read on the next line without running the
  // event loop.
  QCoreApplication::sendEvent(stations.viewport(), &move);
  EXPECT_EQ(engine().preloads, 1);
  DoubleClickRow(stations, 0);
  // The pointer has already prepared the engine, so moving and clicking in the lists adds no
  // second preload. The open dialog below does add one, even when it is cancelled.
  EXPECT_EQ(engine().preloads, 1);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/1"));

  MenuItem(window(), QStringLiteral("&O.打开")).trigger();  // the dialog is cancelled
  EXPECT_EQ(prompts_.records.back().kind, PromptRecord::OpenFile);
  EXPECT_EQ(engine().preloads, 2);
}

TEST_F(StationListTest, SingleClickPlaysOnlyWhenSwitchedOn) {
  Start();
  ShowWindows();
  ClickRow(list(u"列表框电台项目"), 0);
  EXPECT_EQ(engine().URL(), QString());
  // The setting is changed while the program runs, and the very next click must follow it without
  // a restart.
  config().WriteText(keys::kPlayer, u"1");
  ClickRow(list(u"列表框电台项目"), 1);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/2"));
  // A double click on a station not yet selected starts it with its first press and keeps it
  // playing; a double click of its own on the station playing stops it.
  engine().calls.clear();
  DoubleClickRow(list(u"列表框电台项目"), 0);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/1"));
  EXPECT_EQ(engine().calls.back(), QStringLiteral("play"));
  EXPECT_EQ(program().selection().lastStarted(ListPage::Radio).row, 0);
  // Row 0 is playing now, so the same gesture has the opposite result: the station stops and the
  // engine's address becomes empty.
  DoubleClickRow(list(u"列表框电台项目"), 0);
  EXPECT_EQ(engine().URL(), QString());
}

// With single-click play, only the user's own choice of a station plays: pages switched, lists
// refilled and categories chosen select without playing, whatever the focus does.
TEST_F(StationListTest, OnlyTheUsersChoiceOfAStationPlays) {
  WriteConfig(QStringLiteral("[main]\nplayer=1"));
  Start();
  ShowWindows();
  // Focus moves between widgets only in an active window. Without both waits the focus changes
  // that could wrongly start a station might not happen, and the test would pass without proving
  // anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  // The station list window holds the keyboard, as after a click in it.
  lists().activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &lists(); }));
  QTabBar& tabBar = *tabs().tabBar();
  ClickRow(list(u"列表框电台"), 3);
  for (int page : {1, 0, 1}) {
    // A real click on the tab moves the focus as a user's click does, which setCurrentIndex would
    // not. The order 1, 0, 1 visits both pages and ends on television, where the next category
    // click needs its list visible.
    QTest::mouseClick(&tabBar, Qt::LeftButton, {}, tabBar.tabRect(page).center());
    EXPECT_EQ(tabs().currentIndex(), page);
    EXPECT_EQ(engine().URL(), QString()) << page;
  }
  ClickRow(list(u"列表框电视"), 3);
  // Refill builds the lists anew and restores the selection by code, which must not count as the
  // user's choice.
  program().selection().Refill();
  EXPECT_EQ(engine().URL(), QString());

  // The keyboard is the user's too.
  QListWidget& tv = list(u"列表框电视项目");
  tabs().setCurrentIndex(1);
  ClickRow(list(u"列表框电视"), 2);
  tv.setFocus();
  QTest::keyClick(&tv, Qt::Key_Down);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://t/%1").arg(tv.currentRow() + 1));
}

// The pop-up menu open, and the texts of its items.
QStringList PopupItems() {
  // Without an open menu the result is an empty list, so a comparison fails instead of crashing.
  // Separators have no text and appear as empty strings, as in the expected lists below.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QStringList texts;
  if (menu) {
    for (const QAction* action : menu->actions()) texts << action->text();
  }
  return texts;
}

void ClosePopup() {
  // An open pop-up takes the next mouse events for itself, so it has to go before the test clicks
  // again.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// A right click on any list opens its menu and selects nothing: on a station, the menu offers
// that station as a favourite and a new station, on a category its export; then the list's items.
TEST_F(StationListTest, RightClickOnlyOpensTheListMenu) {
  WriteConfig(QStringLiteral("[main]\nplayer=1"));
  Start();
  ShowWindows();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lists()));
  const QStringList listItems{"&U.更新列表", "&R.重置列表", "&B.电台目录"};
  const std::pair<const char16_t*, QStringList> cases[] = {
      {u"列表框电台项目",
       QStringList{"收藏", QString(), "添加电台...", "检查我的电台", QString()} + listItems},
      {u"列表框电台", QStringList{"导出...", QString()} + listItems}};
  for (const auto& [name, items] : cases) {
    QListWidget& l = list(name);
    const int row = l.currentRow();
    const QPoint at = l.viewport()->mapTo(&lists(), l.visualItemRect(l.item(1)).center());
    QTest::mouseClick(lists().windowHandle(), Qt::RightButton, {}, at);
    EXPECT_EQ(PopupItems(), items) << QString::fromUtf16(name).toStdString();
    ClosePopup();
    QTest::mouseDClick(lists().windowHandle(), Qt::RightButton, {}, at);
    ClosePopup();
    EXPECT_EQ(l.currentRow(), row) << QString::fromUtf16(name).toStdString();
  }
  EXPECT_EQ(program().selection().stationRow(ListPage::Radio), -1);
  EXPECT_EQ(program().selection().categoryRow(ListPage::Radio), 2);
  EXPECT_EQ(engine().URL(), QString());
}

// Ctrl+D in either window makes the station playing a favourite of its page, and takes it out
// again; the favourites come first in the list.
TEST_F(StationListTest, CtrlDInEitherWindowTogglesTheFavourite) {
  Start();
  ShowWindows();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lists()));
  DoubleClickRow(list(u"列表框电台项目"), 1);
  ASSERT_EQ(engine().URL(), QStringLiteral("http://r/2"));
  // Each press turns the state over: added from the list window, removed from the main window,
  // added again there. The last press leaves the station a favourite for the check of row 0 below.
  const std::pair<QWidget*, bool> presses[] = {
      {&lists(), true}, {&window(), false}, {&window(), true}};
  for (const auto& [target, favourite] : presses) {
    target->activateWindow();
    QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(program().selection().IsFavourite(ListPage::Radio, QStringLiteral("经济之声")),
              favourite);
  }
  ClickRow(list(u"列表框电台"), 0);
  EXPECT_EQ(Items(list(u"列表框电台项目")), QStringList{"经济之声"});
}

// Ctrl+B in either window opens the one station directory window, which leaves both usable.
TEST_F(StationListTest, CtrlBInEitherWindowOpensTheDirectory) {
  WriteConfig(QStringLiteral("[Directory]\nServer=http://127.0.0.1:%1")
                  .arg(test::LoopbackServer::closedPort()));
  Start();
  ShowWindows();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lists()));
  QWidget* opened = nullptr;
  for (QWidget* target : {static_cast<QWidget*>(&lists()), static_cast<QWidget*>(&window())}) {
    target->activateWindow();
    QTest::keyClick(target, Qt::Key_B, Qt::ControlModifier);
    auto* directory = window().findChild<QWidget*>(QStringLiteral("电台目录"));
    ASSERT_TRUE(directory && directory->isVisible());
    EXPECT_EQ(directory->windowTitle(), QStringLiteral("电台目录"));
    EXPECT_FALSE(directory->isModal());
    EXPECT_TRUE(!opened || opened == directory);
    opened = directory;
    directory->hide();
  }
}

// A station that does not open is marked in the list, with since when in its tool tip; the mark
// goes once it plays.
TEST_F(StationListTest, AStationThatDoesNotOpenIsMarkedUntilItPlays) {
  Start();
  ShowWindows();
  QListWidget& stations = list(u"列表框电台项目");
  DoubleClickRow(stations, 1);
  ASSERT_EQ(engine().URL(), QStringLiteral("http://r/2"));
  engine().setPlayState(kPlayReady);
  EXPECT_TRUE(stations.item(1)->toolTip().startsWith(u"这个电台上次播放时无法打开（自 "));
  EXPECT_FALSE(stations.item(1)->icon().isNull());
  EXPECT_TRUE(stations.item(0)->toolTip().isEmpty());
  DoubleClickRow(stations, 1);
  engine().setPlayState(kPlayPlaying);
  EXPECT_TRUE(stations.item(1)->toolTip().isEmpty());
  EXPECT_TRUE(stations.item(1)->icon().isNull());
}

TEST_F(StationListTest, TransportButtonsMoveThroughTheStationsShown) {
  Start();
  ShowWindows();
  DoubleClickRow(list(u"列表框电台项目"), 0);
  // From row 0 the two forward buttons lead to rows 1 and 2 and the two back buttons to 1 and 0.
  // The steps build on each other, so their order matters.
  const std::pair<const char16_t*, int> steps[] = {
      {u"GIF动画按钮_下", 1}, {u"按钮_下", 2}, {u"GIF动画按钮_上", 1}, {u"按钮_上", 0}};
  for (const auto& [button, row] : steps) {
    control<QAbstractButton>(QString::fromUtf16(button)).click();
    EXPECT_EQ(list(u"列表框电台项目").currentRow(), row)
        << QString::fromUtf16(button).toStdString();
    EXPECT_EQ(engine().URL(), QStringLiteral("http://r/%1").arg(row + 1))
        << QString::fromUtf16(button).toStdString();
  }
  for (const char16_t* button : {u"GIF动画按钮_随机", u"按钮_随机"}) {
    control<QAbstractButton>(QString::fromUtf16(button)).click();
    const int row = list(u"列表框电台项目").currentRow();
    // A random pick may be any station, so the test asks only that the selection and the visible
    // lists agree on it.
    EXPECT_EQ(program().selection().stationRow(ListPage::Radio), row)
        << QString::fromUtf16(button).toStdString();
    EXPECT_EQ(program().selection().categoryRow(ListPage::Radio), list(u"列表框电台").currentRow());
  }
}

TEST_F(StationListTest, SortedListsFollowTheSetting) {
  WriteConfig(QStringLiteral("[main]\nlist=1"));
  Start();
  // The favourites and the recently played stations keep their places at the top, and only the
  // categories after them are sorted. 音乐 thereby moves from row 3 to row 4, the row clicked below.
  EXPECT_EQ(Items(list(u"列表框电台")), (QStringList{"收藏", "最近收听", "空", "新闻", "音乐"}));
  for (const char16_t* name :
       {u"列表框电台", u"列表框电视", u"列表框电台项目", u"列表框电视项目"}) {
    EXPECT_TRUE(list(name).isSortingEnabled());
  }
  ShowWindows();
  ClickRow(list(u"列表框电台"), 4);
  EXPECT_EQ(Items(list(u"列表框电台项目")), (QStringList{"音乐之声", "Alpha"}));
  DoubleClickRow(list(u"列表框电台项目"), 1);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/5"));
}

TEST_F(StationListTest, ColoursComeFromTheSettingsAndUnsetOnesStayReadable) {
  // The lowest byte of a colour number is red and the next one green: 65280 is 255 * 256, pure
  // green. The fraction of 255.9 is dropped, which leaves pure red. A background set to 0 is
  // black, while the background left unset for the category lists stays white.
  WriteConfig(QStringLiteral("[ListColor]\nListFont=255.9\nMenuFont=65280\nMenuBg=0"));
  Start();
  EXPECT_EQ(list(u"列表框电台").palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(list(u"列表框电视").palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(list(u"列表框电台项目").palette().color(QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(list(u"列表框电视项目").palette().color(QPalette::Base), QColor(0, 0, 0));
}

TEST_F(StationListTest, CloseBoxHidesAndTheLayoutFollowsTheSize) {
  // With a single entry the advertisement shown is certain, and so is the width of its link: five
  // Chinese characters are 10 bytes, at 6 pixels each 60.
  WriteGbkFile(path(QStringLiteral("data/ad.ini")), QStringLiteral("[AD]\n五个汉字呀=http://a/"));
  Start();
  ShowWindows();
  lists().resize(236, 351);
  // The link row takes 20 pixels at the bottom, so 351 leaves 331 for the tabs. The station list
  // reaches exactly to the edges, with 98 + 138 = 236 and 20 + 311 = 331, and the link is centred
  // at (236 - 60) / 2 = 88.
  EXPECT_EQ(tabs().height(), 331);
  EXPECT_EQ(list(u"列表框电台项目").geometry(), QRect(98, 20, 138, 311));
  EXPECT_EQ(list(u"列表框电台").height(), 309);
  EXPECT_EQ(control(QStringLiteral("广告_超级链接框")).geometry(), QRect(88, 331, 60, 20));
  lists().close();
  EXPECT_TRUE(lists().isHidden());
  EXPECT_EQ(control<QPushButton>(QStringLiteral("按钮")).text(), QStringLiteral("<"));
}

}  // namespace
}  // namespace quenvox::test
