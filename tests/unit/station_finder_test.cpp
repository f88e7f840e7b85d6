#include <QFile>
#include <QSignalSpy>
#include <vector>

#include "stations/station_finder.h"
#include "support/playback_rig.h"

namespace quenvox::test {
namespace {

// A favourite of each page, the shipped lists, and a category only the own radio file has.
class StationFinderTest : public PlaybackRig {
 protected:
  void SetUp() override {
    PlaybackRig::SetUp();
    Write(QStringLiteral("data/radio.ini"),
          QStringLiteral("[新闻]\nHit FM=http://r/0\n中国之声=http://r/1\n经济之声=http://r/2\n"
                         "[音乐]\n音乐之声=http://r/3\n"));
    Write(QStringLiteral("data/tv.ini"), QStringLiteral("[央视]\nCCTV-1=http://t/1\n"));
    Write(QStringLiteral("data/myradio.ini"),
          QStringLiteral("[收藏]\n经济之声=http://r/2\n[我的]\n中国之声=http://mine/1\n"));
    Write(QStringLiteral("data/mytv.ini"), QStringLiteral("[收藏]\n中国之声台=http://t/9\n"));
  }

  // What each match shows, as "page/category/name", after it was checked against the selection.
  QStringList Found(const QString& query) {
    finder_.Search(query);
    QStringList found;
    for (const StationMatch& m : finder_.matches()) {
      EXPECT_EQ(selection_.categories(m.page).value(m.categoryRow), m.category)
          << m.name.toStdString();
      EXPECT_EQ(selection_.StationAt(m.page, m.categoryRow, m.stationRow).name, m.name);
      found << QStringLiteral("%1/%2/%3")
                   .arg(m.page == ListPage::Radio ? u"电台" : u"电视", m.category, m.name);
    }
    EXPECT_EQ(finder_.matchCount(), found.size());
    return found;
  }

  StationFinder finder_{selection_};
};

TEST_F(StationFinderTest, FindsEveryCategoryOfBothPagesInShownOrder) {
  for (const bool sorted : {false, true}) {
    selection_.setSorted(sorted);
    selection_.FillCategoryLists();
    EXPECT_EQ(Found(QStringLiteral("zgzs")),
              (QStringList{"电台/我的/中国之声", "电台/新闻/中国之声", "电视/收藏/中国之声台"}))
        << sorted;
    EXPECT_EQ(Found(QStringLiteral("zhisheng")).size(), 6) << sorted;
    EXPECT_EQ(Found(QStringLiteral("hit")), QStringList{"电台/新闻/Hit FM"}) << sorted;
    EXPECT_EQ(Found(QStringLiteral("cctv")), QStringList{"电视/央视/CCTV-1"}) << sorted;
    EXPECT_TRUE(Found(QString()).isEmpty());
  }
}

// The lists are read when the first search needs them and again only after they change: a
// station list file moved away meanwhile is still searched.
TEST_F(StationFinderTest, GathersAgainOnlyAfterTheListsChange) {
  selection_.FillCategoryLists();
  EXPECT_EQ(Found(QStringLiteral("音乐之")), QStringList{"电台/音乐/音乐之声"});
  const QString radio = path(QStringLiteral("data/radio.ini"));
  ASSERT_TRUE(QFile::rename(radio, radio + QStringLiteral(".away")));
  finder_.Search(QStringLiteral("音乐"));
  ASSERT_EQ(finder_.matches().size(), 1);
  EXPECT_EQ(finder_.matches()[0].name, QStringLiteral("音乐之声"));
  ASSERT_TRUE(QFile::rename(radio + QStringLiteral(".away"), radio));

  // An own stations change while a query is active searches again at once.
  QSignalSpy changed(&finder_, &StationFinder::matchesChanged);
  selection_.ToggleFavourite(ListPage::Radio, {"音乐之声", {"http://r/3"}, "音乐"});
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(finder_.matches().size(), 2);
  EXPECT_EQ(Found(QStringLiteral("音乐之")),
            (QStringList{"电台/收藏/音乐之声", "电台/音乐/音乐之声"}));

  Write(QStringLiteral("data/radio.ini"), QStringLiteral("[新]\n音乐之声二台=http://r/4\n"));
  selection_.Refill();
  EXPECT_EQ(Found(QStringLiteral("音乐之")),
            (QStringList{"电台/收藏/音乐之声", "电台/新/音乐之声二台"}));
}

TEST_F(StationFinderTest, KeepsTheFirstMatchesAndCountsThemAll) {
  QString list = QStringLiteral("[多]\n");
  for (int i = 0; i < StationFinder::kMostMatches + 100; ++i) {
    list += QStringLiteral("Station %1=http://r/%1\n").arg(i);
  }
  Write(QStringLiteral("data/radio.ini"), list);
  selection_.FillCategoryLists();
  finder_.Search(QStringLiteral("station"));
  EXPECT_EQ(finder_.matches().size(), StationFinder::kMostMatches);
  EXPECT_EQ(finder_.matchCount(), StationFinder::kMostMatches + 100);
  EXPECT_EQ(finder_.matches().back().name, QStringLiteral("Station 499"));
}

TEST_F(StationFinderTest, ChoosingSelectsTheStationWhereTheListsShowIt) {
  selection_.FillCategoryLists();
  std::vector<ListPage> chosen;
  QObject::connect(&finder_, &StationFinder::stationChosen,
                   [&](ListPage page) { chosen.push_back(page); });
  finder_.Search(QStringLiteral("CCTV"));
  finder_.Choose(0);
  EXPECT_EQ(chosen, std::vector<ListPage>{ListPage::Tv});
  EXPECT_EQ(selection_.currentPage(), ListPage::Tv);
  EXPECT_EQ(selection_.categoryName(ListPage::Tv), QStringLiteral("央视"));
  EXPECT_EQ(selection_.stationName(ListPage::Tv), QStringLiteral("CCTV-1"));
  finder_.Choose(1);  // no such match
  EXPECT_EQ(chosen.size(), 1U);
}

}  // namespace
}  // namespace quenvox::test
