#include <QTest>

#include "main_window_fixture.h"
#include "playback/track_navigation.h"
#include "shell/tray.h"
#include "stations/station_list_window.h"

namespace quenvox::test {
namespace {

// 乕 and 乚 end in the bytes "[" and "]" in GBK.
const QString kRadio = QStringLiteral(
    "[新闻]\n中国之声=http://r/1\n经济之声=http://r/2\n乕乚台=http://r/3\n"
    "[音乐]\n音乐之声=http://r/4\nAlpha=http://r/5\n[空]\n");
const QString kTv =
    QStringLiteral("[新闻]\nCCTV=http://t/1\nDW=http://t/2\n[体育]\nS=http://t/3\n");

QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

class StationListTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteList(QStringLiteral("data/radio.ini"), kRadio);
    WriteList(QStringLiteral("data/tv.ini"), kTv);
  }
  void WriteList(const QString& name, const QString& text) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeGbk(QString(text).replace(u'\n', QStringLiteral("\r\n"))));
  }
  StationListWindow& lists() { return *window().stationListWindow(); }
  // A user's click on a row: the selection handlers run.
  void ClickRow(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  void DoubleClickRow(QListWidget* list, int row) {
    ClickRow(list, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(list->item(row)).center());
  }
  int Count(const QString& call) {
    return static_cast<int>(std::count(engine().calls.begin(), engine().calls.end(), call));
  }
};

TEST_F(StationListTest, StartsOnTheRadioPageWithTheFirstCategory) {
  Start();
  window().show();
  EXPECT_EQ(lists().windowTitle(), QStringLiteral("播放列表..."));
  EXPECT_TRUE(lists().isVisible());
  EXPECT_EQ(Items(lists().列表框电台), (QStringList{"新闻", "音乐", "空"}));
  EXPECT_EQ(lists().列表框电台->currentRow(), 0);
  EXPECT_EQ(Items(lists().列表框电台项目), (QStringList{"中国之声", "经济之声", "乕乚台"}));
  EXPECT_EQ(lists().列表框电台项目->currentRow(), -1);
  EXPECT_EQ(Items(lists().列表框电视), (QStringList{"新闻", "体育"}));
  EXPECT_EQ(lists().列表框电视->currentRow(), -1);
  EXPECT_EQ(lists().列表框电视项目->count(), 0);
  EXPECT_EQ(lists().lastRadioIndex, -1);
  EXPECT_EQ(lists().lastTvIndex, -1);
  EXPECT_TRUE(lists().记录标题标签->isHidden());
}

TEST_F(StationListTest, PagesSwitchAndKeepTheirSelections) {
  Start();
  window().show();
  ClickRow(lists().列表框电台, 1);
  EXPECT_EQ(Items(lists().列表框电台项目), (QStringList{"音乐之声", "Alpha"}));
  lists().选择夹->setCurrentIndex(1);
  EXPECT_EQ(lists().currentPage(), ListPage::Tv);
  EXPECT_EQ(lists().列表框电视->currentRow(), 0);
  EXPECT_EQ(Items(lists().列表框电视项目), (QStringList{"CCTV", "DW"}));
  EXPECT_TRUE(lists().列表框电台项目->isHidden());
  lists().选择夹->setCurrentIndex(0);
  EXPECT_EQ(lists().列表框电台->currentRow(), 1);
  EXPECT_EQ(Items(lists().列表框电台项目), (QStringList{"音乐之声", "Alpha"}));
  EXPECT_TRUE(lists().列表框电视项目->isHidden());
}

TEST_F(StationListTest, DoubleClickPlaysAndTheSameStationAgainStops) {
  WriteConfig(QStringLiteral("[Main]\nSoftName=Quenvox"));
  Start();
  window().show();
  DoubleClickRow(lists().列表框电台项目, 2);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/3"));
  EXPECT_EQ(config().ReadText(keys::kNotelist, u"1"), QStringLiteral("http://r/3"));
  EXPECT_EQ(lists().记录标题标签->text(), QStringLiteral("乕乚台"));
  EXPECT_EQ(lists().lastRadioIndex, 2);
  EXPECT_EQ(window().tray().tip(), QStringLiteral("Quenvox\r\n正在播放 - 乕乚台"));

  engine().calls.clear();
  DoubleClickRow(lists().列表框电台项目, 2);
  EXPECT_EQ(engine().calls, (std::vector<QString>{"stop", "close"}));
  EXPECT_EQ(engine().URL(), QString());

  lists().选择夹->setCurrentIndex(1);
  DoubleClickRow(lists().列表框电视项目, 1);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://t/2"));
  EXPECT_EQ(window().tray().tip(), QStringLiteral("Quenvox\r\n正在播放:DW"));
  EXPECT_EQ(lists().lastTvIndex, 1);
  EXPECT_EQ(lists().lastRadioIndex, 2);
}

TEST_F(StationListTest, SingleClickPlaysOnlyWhenSwitchedOn) {
  Start();
  window().show();
  ClickRow(lists().列表框电台项目, 0);
  EXPECT_EQ(engine().URL(), QString());
  config().WriteText(keys::kPlayer, u"1");
  ClickRow(lists().列表框电台项目, 1);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/2"));
  // A double click on a station not yet selected starts it, then stops it.
  DoubleClickRow(lists().列表框电台项目, 0);
  EXPECT_EQ(engine().URL(), QString());
  EXPECT_EQ(lists().lastRadioIndex, 0);
}

TEST_F(StationListTest, NextAndPreviousStopAtTheEnds) {
  Start();
  window().show();
  window().GIF动画按钮_下->click();  // nothing selected: nothing happens, not even a stop
  EXPECT_TRUE(engine().calls.empty());
  DoubleClickRow(lists().列表框电台项目, 1);
  window().GIF动画按钮_下->click();
  EXPECT_EQ(lists().列表框电台项目->currentRow(), 2);
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/3"));
  EXPECT_EQ(lists().lastRadioIndex, 2);
  engine().calls.clear();
  window().按钮_下->click();  // at the end
  EXPECT_TRUE(engine().calls.empty());
  EXPECT_EQ(lists().列表框电台项目->currentRow(), 2);
  window().GIF动画按钮_上->click();
  window().GIF动画按钮_上->click();
  EXPECT_EQ(engine().URL(), QStringLiteral("http://r/1"));
  engine().calls.clear();
  window().GIF动画按钮_上->click();  // at the start
  EXPECT_TRUE(engine().calls.empty());
  EXPECT_TRUE(prompts_.records.empty());
}

TEST_F(StationListTest, NextMovesInTheTelevisionListOnItsPage) {
  Start();
  window().show();
  lists().选择夹->setCurrentIndex(1);
  DoubleClickRow(lists().列表框电视项目, 0);
  window().GIF动画按钮_下->click();
  EXPECT_EQ(engine().URL(), QStringLiteral("http://t/2"));
  EXPECT_EQ(lists().lastTvIndex, 1);
}

TEST_F(StationListTest, RandomPlaysAStationOfTheListOrNothing) {
  Start();
  window().show();
  for (int i = 0; i < 20; ++i) {
    const int marker = lists().lastRadioIndex;
    window().GIF动画按钮_随机->click();
    const QListWidget* stations = lists().列表框电台项目;
    if (stations->count() == 0) {  // the empty category: nothing plays
      EXPECT_EQ(engine().URL(), QString());
      continue;
    }
    const int row = stations->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(lists().lastRadioIndex, row);
    if (row == marker) {  // the station counted as playing: stopped, nothing started
      EXPECT_EQ(engine().URL(), QString());
    } else {
      EXPECT_EQ(lists().记录标题标签->text(), stations->item(row)->text());
      EXPECT_FALSE(engine().URL().isEmpty());
    }
  }
  StationListWindow::SelectRow(lists().列表框电台, -1);
  engine().calls.clear();
  window().GIF动画按钮_随机->click();
  EXPECT_TRUE(engine().calls.empty());
}

TEST_F(StationListTest, RefillKeepsTheMarkers) {
  Start();
  window().show();
  DoubleClickRow(lists().列表框电台项目, 1);
  ClickRow(lists().列表框电台, 1);
  lists().FillCategoryLists();
  EXPECT_EQ(lists().lastRadioIndex, 1);
  // The marker holds a position: the same row in another category counts as playing.
  engine().calls.clear();
  ClickRow(lists().列表框电台, 1);
  DoubleClickRow(lists().列表框电台项目, 1);
  EXPECT_EQ(engine().calls, (std::vector<QString>{"stop", "close"}));
}

TEST_F(StationListTest, SortedListsFollowTheSetting) {
  WriteConfig(QStringLiteral("[main]\nlist=1"));
  Start();
  // The list's own order: by character code, whatever the file's order.
  EXPECT_EQ(Items(lists().列表框电台), (QStringList{"新闻", "空", "音乐"}));
  EXPECT_TRUE(lists().列表框电台->isSortingEnabled());
  EXPECT_TRUE(lists().列表框电台项目->isSortingEnabled());
  window().show();
  ClickRow(lists().列表框电台, 2);
  EXPECT_EQ(Items(lists().列表框电台项目), (QStringList{"Alpha", "音乐之声"}));
}

TEST_F(StationListTest, ColoursComeFromTheSettings) {
  WriteConfig(
      QStringLiteral("[ListColor]\nListFont=255.9\nListBg=16777215\nMenuFont=65280\nMenuBg=0"));
  Start();
  EXPECT_EQ(lists().列表框电台->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(lists().列表框电视->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(lists().列表框电台项目->palette().color(QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(lists().列表框电视项目->palette().color(QPalette::Base), QColor(0, 0, 0));
}

TEST_F(StationListTest, UnsetColoursStayReadable) {
  Start();
  EXPECT_EQ(lists().列表框电台->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(lists().列表框电台->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(StationListTest, LoopingFollowsTheSetting) {
  const std::pair<const char16_t*, int> cases[] = {{u"1", 999}, {u"0", 1}, {u"", 1}};
  for (const auto& [cycle, count] : cases) {
    WriteConfig(QStringLiteral("[main]\nCycle=") + QString::fromUtf16(cycle));
    Start();
    EXPECT_EQ(engine().playCount(), count);
    engine().setPlayCount(5);
    window().navigator().ApplyLooping(2);
    EXPECT_EQ(engine().playCount(), 5);
    delete window_.data();
  }
}

TEST_F(StationListTest, CloseBoxHidesAndTheLayoutFollowsTheSize) {
  Start();
  window().show();
  lists().resize(236, 351);
  EXPECT_EQ(lists().选择夹->height(), 331);
  EXPECT_EQ(lists().列表框电台项目->geometry(), QRect(98, 20, 138, 311));
  EXPECT_EQ(lists().列表框电台->height(), 309);
  EXPECT_EQ(lists().广告_超级链接框->geometry(), QRect(88, 331, 60, 20));
  lists().close();
  EXPECT_TRUE(lists().isHidden());
  EXPECT_EQ(window().按钮->text(), QStringLiteral("<"));
}

TEST(NeighbourRowTest, NoWrapAroundAndNothingWithoutASelection) {
  struct Case {
    int row, count, step, expected;
  };
  const Case cases[] = {{3, 10, 1, 4},   {9, 10, 1, -1}, {0, 10, -1, -1},
                        {-1, 10, 1, -1}, {1, 10, -1, 0}, {0, 0, 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(NeighbourRow(c.row, c.count, c.step), c.expected);
}

}  // namespace
}  // namespace quenvox::test
