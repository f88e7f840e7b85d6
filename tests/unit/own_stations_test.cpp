#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/text.h"
#include "support/playback_rig.h"
#include "support/print_qt.h"
#include "support/station_lists.h"

namespace quenvox::test {
namespace {

QByteArray Gbk(const QString& text) {
  return EncodeGbk(text);
}

TEST(OwnStationsTest, ReadsTheListFormatAndWritesItBackAsGbkWithCrLf) {
  const OwnStations own = OwnStations::Parse(
      Gbk(QStringLiteral("above=http://x/\n[收藏]\n中国之声 = http://a/1\nnot a station\n"
                         "[ 我的 ]\r\n台=http://b/1\n台=http://b/2\n台=http://b/1\n无址=\n"
                         "[收藏]\nDW=http://c/1\n")));
  EXPECT_EQ(own.categories(), (QStringList{"收藏", "我的"}));
  ASSERT_NE(own.Find(QStringLiteral("我的"), QStringLiteral("台")), nullptr);
  EXPECT_EQ(own.Find(QStringLiteral("我的"), QStringLiteral("台"))->addresses,
            (QStringList{"http://b/1", "http://b/2"}));
  EXPECT_EQ(own.Encode(), Gbk(QStringLiteral("[收藏]\r\n中国之声=http://a/1\r\nDW=http://c/1\r\n"
                                             "[我的]\r\n台=http://b/1\r\n台=http://b/2\r\n")));
  EXPECT_EQ(OwnStations::Parse(own.Encode()).Encode(), own.Encode());
}

// What the file cannot hold is made into what it can: a name keeps its place as a name.
TEST(OwnStationsTest, AddedNamesAreOnesTheFileCanHold) {
  OwnStations own;
  EXPECT_TRUE(own.Add(
      {QStringLiteral("a=b\nc"), {QStringLiteral(" http://a/1 ")}, QStringLiteral("[新]")}));
  EXPECT_FALSE(
      own.Add({QStringLiteral("a＝b c"), {QStringLiteral("http://a/1")}, QStringLiteral("新")}));
  EXPECT_TRUE(
      own.Add({QStringLiteral("a＝b c"), {QStringLiteral("http://a/2")}, QStringLiteral("新")}));
  EXPECT_FALSE(
      own.Add({QStringLiteral("  "), {QStringLiteral("http://a/3")}, QStringLiteral("新")}));
  EXPECT_EQ(own.Encode(),
            Gbk(QStringLiteral("[新]\r\na＝b c=http://a/1\r\na＝b c=http://a/2\r\n")));
  EXPECT_EQ(OwnStations::Parse(own.Encode()).stations(QStringLiteral("新")).size(), 1);
}

TEST(OwnStationsTest, PutFirstKeepsTheNewestDistinctStationsUpToTheLimit) {
  OwnStations own;
  const QString recent = QStringLiteral("最近收听");
  for (int i = 0; i < 5; ++i) {
    own.PutFirst({QStringLiteral("s%1").arg(i), {QStringLiteral("http://s/%1").arg(i)}, recent}, 3);
  }
  own.PutFirst({QStringLiteral("s3"), {QStringLiteral("http://s/3")}, recent}, 3);
  // Another name for an address already there replaces its station.
  own.PutFirst({QStringLiteral("renamed"), {QStringLiteral("http://s/2")}, recent}, 3);
  QStringList names;
  for (const PlaylistStation& s : own.stations(recent)) names << s.name;
  EXPECT_EQ(names, (QStringList{"renamed", "s3", "s4"}));
}

class OwnStationsSelectionTest : public PlaybackRig {
 protected:
  void SetUp() override {
    PlaybackRig::SetUp();
    WriteTestLists();
  }
  QByteArray OwnFile(ListPage page) const {
    QFile f(OwnListPath(page));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  void Play(ListPage page, int categoryRow, int row) {
    selection_.SwitchListPage(page);
    selection_.SelectCategory(page, categoryRow);
    selection_.SelectStation(page, row);
    navigator_.PlaySelectedStation(page);
  }
};

// Own categories come first, the favourites before the recently played; with favourites the
// page starts on them, and the own file's stations play with their first address.
TEST_F(OwnStationsSelectionTest, OwnCategoriesComeFirstAndPlay) {
  Write(QStringLiteral("data/myradio.ini"),
        QStringLiteral("[我的]\n私台=http://m/1\n[收藏]\n经济之声=http://r/2\n"));
  selection_.FillCategoryLists();
  EXPECT_EQ(OwnListPath(ListPage::Radio), path(QStringLiteral("data/myradio.ini")));
  EXPECT_EQ(selection_.categories(ListPage::Radio),
            (QStringList{"收藏", "最近收听", "我的", "新闻", "音乐", "空"}));
  EXPECT_EQ(selection_.ownCount(ListPage::Radio), 3);
  EXPECT_EQ(selection_.categoryRow(ListPage::Radio), 0);
  EXPECT_EQ(selection_.stations(ListPage::Radio), (QStringList{"经济之声"}));
  Play(ListPage::Radio, 2, 0);
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://m/1"));
  // The television page has no favourites: it starts on its list's first category.
  selection_.SwitchListPage(ListPage::Tv);
  EXPECT_EQ(selection_.categoryName(ListPage::Tv), QStringLiteral("新闻"));
}

// Ctrl+D adds the station playing to its page's favourites and removes it again; the stations
// played go first into the recently played, across runs; a list update leaves the file alone.
TEST_F(OwnStationsSelectionTest, FavouritesAndRecentlyPlayedAreKeptInTheOwnFile) {
  selection_.FillCategoryLists();
  navigator_.TogglePlayingFavourite();  // nothing plays yet
  EXPECT_EQ(OwnFile(ListPage::Radio), QByteArray("<missing>"));
  Play(ListPage::Tv, 2, 1);
  Play(ListPage::Radio, 2, 0);
  Play(ListPage::Radio, 3, 0);
  navigator_.TogglePlayingFavourite();
  EXPECT_TRUE(selection_.IsFavourite(ListPage::Radio, QStringLiteral("音乐之声")));
  EXPECT_EQ(OwnFile(ListPage::Radio),
            Gbk(QStringLiteral("[最近收听]\r\n音乐之声=http://r/4\r\n中国之声=http://r/1\r\n"
                               "[收藏]\r\n音乐之声=http://r/4\r\n")));
  // Recently played, newest first, is written after the favourite was made.
  Play(ListPage::Radio, 2, 0);
  const QByteArray own = OwnFile(ListPage::Radio);
  EXPECT_EQ(own, Gbk(QStringLiteral("[最近收听]\r\n中国之声=http://r/1\r\n音乐之声=http://r/4\r\n"
                                    "[收藏]\r\n音乐之声=http://r/4\r\n")));
  EXPECT_EQ(OwnFile(ListPage::Tv), Gbk(QStringLiteral("[最近收听]\r\nDW=http://t/2\r\n")));

  selection_.Refill();
  EXPECT_EQ(OwnFile(ListPage::Radio), own);
  StationSelection nextRun;
  nextRun.FillCategoryLists();
  EXPECT_EQ(nextRun.categoryName(ListPage::Radio), QStringLiteral("收藏"));
  nextRun.SelectCategory(ListPage::Radio, 1);
  EXPECT_EQ(nextRun.stations(ListPage::Radio), (QStringList{"中国之声", "音乐之声"}));

  // The favourite in view goes when it is taken out.
  selection_.SelectCategory(ListPage::Radio, 0);
  Play(ListPage::Radio, 0, 0);
  navigator_.TogglePlayingFavourite();
  EXPECT_FALSE(selection_.IsFavourite(ListPage::Radio, QStringLiteral("音乐之声")));
  EXPECT_TRUE(selection_.stations(ListPage::Radio).isEmpty());
}

}  // namespace
}  // namespace quenvox::test
