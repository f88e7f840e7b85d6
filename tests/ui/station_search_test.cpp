/*
 * Types into the search box of the running program and checks the matches listed, the station an
 * Enter starts and the state of the ordinary lists afterwards. The set-up writes both station
 * files and a television favourite, then starts the program and shows its windows, so each test
 * begins with a filled search. Keys go to the box even when they move through the results, because
 * the box keeps the keyboard while the result list only shows the current match.
 */
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "main_window_fixture.h"
#include "support/station_lists.h"

namespace quenvox::test {
namespace {

// The station search of the station list window, in the whole program.
class StationSearchTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteGbkFile(path(QStringLiteral("data/radio.ini")), kRadioList);
    WriteGbkFile(path(QStringLiteral("data/tv.ini")), kTvList);
    // This favourite makes the television page contribute a match whose name also contains 中国之声.
    // It has to be written before Start, like the other lists.
    WriteGbkFile(path(QStringLiteral("data/mytv.ini")),
                 QStringLiteral("[收藏]\n中国之声电视=http://t/9\n"));
    Start();
    ShowWindows();
  }
  QLineEdit& box() { return control<QLineEdit>(QStringLiteral("搜索组合框")); }
  QListWidget& results() { return control<QListWidget>(QStringLiteral("搜索结果")); }
  QListWidget& list(const char16_t* name) { return control<QListWidget>(QString::fromUtf16(name)); }
  QTabWidget& tabs() { return control<QTabWidget>(QStringLiteral("选择夹")); }
  // The text arrives key by key, so the matches are worked out anew after every character, and a
  // second call adds to what is already in the box.
  void Type(const QString& text) { QTest::keyClicks(&box(), text); }
  void Press(Qt::Key key) { QTest::keyClick(&box(), key); }
};

TEST_F(StationSearchTest, CtrlFPutsTheCursorInTheSearchBoxFromEitherWindow) {
  lists().close();  // the close box hides it
  ASSERT_FALSE(lists().isVisible());
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(lists().isVisible());
  EXPECT_TRUE(box().isVisible());
  // The list window has just been shown again and becomes active only through the event loop, so
  // the focus is waited for. In the second half the window is already active and the focus moves
  // at once.
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == &box(); }));
  EXPECT_EQ(control<QPushButton>(QStringLiteral("按钮")).text(), QStringLiteral(">>"));

  list(u"列表框电台").setFocus();
  ASSERT_EQ(QApplication::focusWidget(), &list(u"列表框电台"));
  QTest::keyClick(&lists(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), &box());
}

TEST_F(StationSearchTest, TypingListsMatchesOfBothPagesAndEscShowsTheListsAgain) {
  lists().FocusSearch();
  EXPECT_TRUE(results().isHidden());
  // The first letters of the syllables match: zhong guo zhi sheng gives zgzs, which also begins
  // the initials of 中国之声电视.
  Type(QStringLiteral("zgzs"));
  EXPECT_TRUE(results().isVisible());
  EXPECT_EQ(Items(results()), (QStringList{"中国之声 — 新闻", "中国之声电视 — 收藏"}));
  EXPECT_EQ(results().currentRow(), 0);
  EXPECT_EQ(results().item(1)->toolTip(), QStringLiteral("电视 — 收藏"));

  box().clear();
  Type(QStringLiteral("CC"));
  EXPECT_EQ(Items(results()), QStringList{"CCTV — 新闻"});
  // The box now holds CCx, which matches nothing. The line shown instead is a message and not a
  // station, so no row is current and Enter has nothing to start.
  Type(QStringLiteral("x"));
  EXPECT_EQ(Items(results()), QStringList{"没有找到电台"});
  EXPECT_EQ(results().currentRow(), -1);
  Press(Qt::Key_Return);  // nothing to play
  EXPECT_TRUE(engine().URL().isEmpty());

  Press(Qt::Key_Escape);
  EXPECT_TRUE(box().text().isEmpty());
  EXPECT_TRUE(results().isHidden());
  EXPECT_TRUE(list(u"列表框电台项目").isVisible());
  EXPECT_EQ(Items(list(u"列表框电台项目")), (QStringList{"中国之声", "经济之声", "乕乚台"}));
}

TEST_F(StationSearchTest, UpDownMoveAndEnterPlaysTheSelectedMatchWhereTheListsShowIt) {
  lists().FocusSearch();
  // Whole syllables match in the middle of a name too. Radio matches come before television ones.
  Type(QStringLiteral("zhisheng"));
  EXPECT_EQ(Items(results()), (QStringList{"中国之声 — 新闻", "经济之声 — 新闻", "音乐之声 — 音乐",
                                           "中国之声电视 — 收藏"}));
  Press(Qt::Key_Up);
  EXPECT_EQ(results().currentRow(), 0);
  for (int i = 0; i < 5; ++i) Press(Qt::Key_Down);
  EXPECT_EQ(results().currentRow(), 3);
  Press(Qt::Key_Up);
  Press(Qt::Key_Up);
  Press(Qt::Key_Return);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/2"));
  EXPECT_EQ(list(u"列表框电台").currentItem()->text(), QStringLiteral("新闻"));
  EXPECT_EQ(program().selection().lastStarted(ListPage::Radio).row, 1);
  // Played, it is a recently played station too; the matches follow at once.
  EXPECT_EQ(Items(results()).mid(0, 3),
            (QStringList{"经济之声 — 最近收听", "中国之声 — 新闻", "经济之声 — 新闻"}));

  // A favourite of the television page plays from its own category.
  box().clear();
  Type(QStringLiteral("dianshi"));
  EXPECT_EQ(Items(results()), QStringList{"中国之声电视 — 收藏"});
  // The keypad's Enter is a different key code from Return and must play as well.
  Press(Qt::Key_Enter);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://t/9"));
  EXPECT_EQ(tabs().currentIndex(), 1);
  EXPECT_EQ(list(u"列表框电视").currentItem()->text(), QStringLiteral("收藏"));
  EXPECT_EQ(program().selection().lastStarted(ListPage::Tv).row, 0);
  EXPECT_EQ(Items(list(u"列表框电视项目")), QStringList{"中国之声电视"});
}

}  // namespace
}  // namespace quenvox::test
