#include <QSignalSpy>
#include <algorithm>

#include "playback/source_rotation.h"
#include "stations/channel_extras.h"
#include "support/playback_rig.h"
#include "support/station_lists.h"

namespace quenvox::test {
namespace {

// Each test starts with the lists loaded, the first radio category selected and no station picked.
// Rows 0 and 1 of both pages are 收藏 and 最近收听, so 新闻 is row 2.
class StationsTest : public PlaybackRig {
 protected:
  void SetUp() override {
    PlaybackRig::SetUp();
    // The lists must be written before FillCategoryLists runs, or the fill would not find their
    // categories.
    WriteTestLists();
    selection_.FillCategoryLists();
  }
  // A station picked and started by a double click.
  void Play(ListPage page, int row) {
    selection_.SelectStation(page, row);
    navigator_.PlaySelectedStation(page);
  }
};

TEST_F(StationsTest, FillingStartsOnTheFirstRadioCategory) {
  EXPECT_EQ(selection_.categories(ListPage::Radio),
            (QStringList{"收藏", "最近收听", "新闻", "音乐", "空"}));
  EXPECT_EQ(selection_.categoryRow(ListPage::Radio), 2);
  EXPECT_EQ(selection_.stations(ListPage::Radio), (QStringList{"中国之声", "经济之声", "乕乚台"}));
  // -1 means no row: filling picks a radio category but no station, and on the TV page not even a
  // category.
  EXPECT_EQ(selection_.stationRow(ListPage::Radio), -1);
  EXPECT_EQ(selection_.categories(ListPage::Tv), (QStringList{"收藏", "最近收听", "新闻", "体育"}));
  EXPECT_EQ(selection_.categoryRow(ListPage::Tv), -1);
  EXPECT_TRUE(selection_.stations(ListPage::Tv).isEmpty());
  EXPECT_EQ(selection_.lastStarted(ListPage::Radio).row, -1);
  EXPECT_EQ(selection_.lastStarted(ListPage::Tv).row, -1);
}

TEST_F(StationsTest, ThePageShownFirstSelectsItsFirstCategoryThenKeepsItsSelection) {
  selection_.SelectCategory(ListPage::Radio, 3);
  selection_.SwitchListPage(ListPage::Tv);
  EXPECT_EQ(selection_.currentPage(), ListPage::Tv);
  // Row 2 comes from the switch itself, as no TV category was selected before. On the second visit
  // row 3 is kept because a selection exists.
  EXPECT_EQ(selection_.categoryRow(ListPage::Tv), 2);
  EXPECT_EQ(selection_.stations(ListPage::Tv), (QStringList{"CCTV", "DW"}));
  selection_.SelectCategory(ListPage::Tv, 3);
  selection_.SwitchListPage(ListPage::Radio);
  selection_.SwitchListPage(ListPage::Tv);
  EXPECT_EQ(selection_.categoryRow(ListPage::Tv), 3);
  EXPECT_EQ(selection_.categoryRow(ListPage::Radio), 3);
  EXPECT_EQ(selection_.stations(ListPage::Radio), (QStringList{"音乐之声", "Alpha"}));
}

TEST_F(StationsTest, SortedListsFollowThePinyinOrder) {
  selection_.setSorted(true);
  selection_.FillCategoryLists();
  EXPECT_EQ(selection_.categories(ListPage::Radio),
            (QStringList{"收藏", "最近收听", "空", "新闻", "音乐"}));
  // Sorting moves 空 from row 4 to row 2 and pushes 新闻 and 音乐 down one, so 音乐 is now row 4. The
  // first two rows keep their places.
  selection_.SelectCategory(ListPage::Radio, 4);
  EXPECT_EQ(selection_.stations(ListPage::Radio), (QStringList{"音乐之声", "Alpha"}));
  Play(ListPage::Radio, 1);  // rows count in the sorted order
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://r/5"));
}

TEST_F(StationsTest, PlayingAStationAndTheSameStationAgainStops) {
  QSignalSpy tips(&navigator_, &TrackNavigator::trayTipChanged);
  Play(ListPage::Radio, 2);
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://r/3"));
  EXPECT_EQ(config().ReadText(keys::kNotelist, u"1"), QStringLiteral("http://r/3"));
  EXPECT_EQ(selection_.nowPlaying(), QStringLiteral("乕乚台"));
  EXPECT_EQ(selection_.lastStarted(ListPage::Radio).row, 2);
  EXPECT_EQ(tips.takeLast().at(0).toString(), QStringLiteral("Quenvox\r\n正在播放 - 乕乚台"));

  engine_.calls.clear();
  Play(ListPage::Radio, 2);
  // No setURL follows: choosing the playing station again counts as a stop. The engine no longer
  // holds the address, so the later TogglePlayPause has to set it again before play.
  EXPECT_EQ(engine_.calls, (std::vector<QString>{"stop", "close"}));
  EXPECT_EQ(engine_.URL(), QString());
  // Play starts the station stopped so again.
  engine_.setPlayState(kPlayStopped);
  engine_.calls.clear();
  playback_.TogglePlayPause();
  EXPECT_EQ(engine_.calls, (std::vector<QString>{"setURL http://r/3", "play"}));

  selection_.SwitchListPage(ListPage::Tv);
  Play(ListPage::Tv, 1);
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://t/2"));
  EXPECT_EQ(tips.takeLast().at(0).toString(), QStringLiteral("Quenvox\r\n正在播放:DW"));
  EXPECT_EQ(selection_.lastStarted(ListPage::Tv).row, 1);
  EXPECT_EQ(selection_.lastStarted(ListPage::Radio).row, 2);
}

// A station whose address does not open starts nothing: no file dialog, no history, no "now
// playing", and the station last started stays the one that was.
TEST_F(StationsTest, AStationThatCannotOpenIsNotMarkedAsStarted) {
  Write(QStringLiteral("data/radio.ini"),
        QStringLiteral("[新闻]\n中国之声=http://r/1\n无址台=\n脚本台=javascript:alert(1)\n"
                       "缺失台=/nowhere/gone.mp3\n"));
  selection_.FillCategoryLists();
  Play(ListPage::Radio, 0);
  QSignalSpy tips(&navigator_, &TrackNavigator::trayTipChanged);
  QSignalSpy missing(&playback_, &PlaybackController::fileMissing);
  for (int row : {1, 2, 3}) {
    SCOPED_TRACE(row);
    engine_.calls.clear();
    Play(ListPage::Radio, row);
    // The station that was playing is stopped and closed even though the new address is refused,
    // yet lastStarted and nowPlaying still name row 0.
    EXPECT_EQ(engine_.calls, (std::vector<QString>{"stop", "close"}));
    EXPECT_EQ(selection_.lastStarted(ListPage::Radio).row, 0);
    EXPECT_EQ(selection_.nowPlaying(), QStringLiteral("中国之声"));
    EXPECT_EQ(config().ReadText(keys::kNotelist, u"2"), QString());
    EXPECT_TRUE(tips.isEmpty());
    // The empty address comes first: the line was empty before it.
    if (row == 1) {
      EXPECT_EQ(status_.statusLine(), QStringLiteral(" 链接无效..."));
    }
  }
  EXPECT_EQ(missing.size(), 1);

  // The stop of the station that played arrives after the refusal: the refusal stays; a later
  // stop shows.
  engine_.setPlayState(kPlayPlaying);
  Play(ListPage::Radio, 2);
  engine_.setPlayState(kPlayStopped);
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 链接无效..."));
  // A new connection and playback end the hold on the refusal text, so the stop that follows them
  // is shown.
  engine_.raiseOpenState(kOpenMediaConnecting);
  engine_.setPlayState(kPlayPlaying);
  engine_.setPlayState(kPlayStopped);
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 已停止"));
}

// A double click plays the station; when its first press selected the station, single-click play
// has started it already, and the double click leaves it playing.
TEST_F(StationsTest, ADoubleClickThatSelectedTheStationLeavesItPlaying) {
  for (const bool singleClickPlay : {false, true}) {
    SCOPED_TRACE(singleClickPlay);
    config().WriteText(keys::kPlayer, singleClickPlay ? u"1" : u"0");
    playback_.StopAndClose();
    // With the setting off, row 0 is selected without starting and the activation plays it. With
    // the setting on, selecting row 1 already starts it, and the true argument keeps the
    // activation from stopping it again.
    selection_.SelectStation(ListPage::Radio, singleClickPlay ? 1 : 0);
    navigator_.OnStationSelected(ListPage::Radio);
    navigator_.OnStationActivated(ListPage::Radio, true);
    EXPECT_EQ(engine_.URL(), singleClickPlay ? QStringLiteral("http://r/2") : "http://r/1");
    // A double click of its own on the station playing stops it.
    navigator_.OnStationActivated(ListPage::Radio, false);
    EXPECT_EQ(engine_.URL(), QString());
  }
}

TEST_F(StationsTest, SelectingPlaysOnlyWithSingleClickPlayOn) {
  selection_.SelectStation(ListPage::Radio, 0);
  navigator_.OnStationSelected(ListPage::Radio);
  EXPECT_EQ(engine_.URL(), QString());
  config().WriteText(keys::kPlayer, u"1");
  selection_.SelectStation(ListPage::Radio, 1);
  navigator_.OnStationSelected(ListPage::Radio);
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://r/2"));
}

TEST_F(StationsTest, NextAndPreviousStopAtTheEnds) {
  navigator_.NextStation();  // nothing selected: nothing happens, not even a stop
  EXPECT_TRUE(engine_.calls.empty());
  Play(ListPage::Radio, 1);
  navigator_.NextStation();
  EXPECT_EQ(selection_.stationRow(ListPage::Radio), 2);
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://r/3"));
  EXPECT_EQ(selection_.lastStarted(ListPage::Radio).row, 2);
  engine_.calls.clear();
  // Row 2 is the last of three; one step more would give 3, outside 0 to 2, so the engine gets no
  // call and the current station is left alone.
  navigator_.NextStation();  // at the end
  EXPECT_TRUE(engine_.calls.empty());
  EXPECT_EQ(selection_.stationRow(ListPage::Radio), 2);
  navigator_.PreviousStation();
  navigator_.PreviousStation();
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://r/1"));
  engine_.calls.clear();
  navigator_.PreviousStation();  // at the start
  EXPECT_TRUE(engine_.calls.empty());
}

TEST_F(StationsTest, NextMovesInTheListOfThePageInView) {
  selection_.SwitchListPage(ListPage::Tv);
  Play(ListPage::Tv, 0);
  navigator_.NextStation();
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://t/2"));
  EXPECT_EQ(selection_.lastStarted(ListPage::Tv).row, 1);
}

TEST_F(StationsTest, RandomPlaysAStationOfTheListOrNothing) {
  for (int i = 0; i < 20; ++i) {
    // Taken before the call, because a start overwrites the marker; read afterwards, its row would
    // match the new selection each time.
    const StationSelection::Started marker = selection_.lastStarted(ListPage::Radio);
    navigator_.RandomStation();
    if (selection_.stations(ListPage::Radio).isEmpty()) {  // the empty category: nothing plays
      EXPECT_EQ(engine_.URL(), QString());
      continue;
    }
    const int row = selection_.stationRow(ListPage::Radio);
    ASSERT_GE(row, 0);
    EXPECT_EQ(selection_.lastStarted(ListPage::Radio).row, row);
    if (row == marker.row && selection_.categoryName(ListPage::Radio) == marker.category) {
      // the station playing: stopped, nothing started
      EXPECT_EQ(engine_.URL(), QString());
    } else {
      EXPECT_EQ(selection_.nowPlaying(), selection_.stationName(ListPage::Radio));
      EXPECT_EQ(engine_.URL(), selection_.StationAddress(ListPage::Radio));
    }
  }
  // With no category selected there is no list to draw from, and the engine gets no call, not even
  // a stop.
  selection_.SelectCategory(ListPage::Radio, -1);
  engine_.calls.clear();
  navigator_.RandomStation();
  EXPECT_TRUE(engine_.calls.empty());
}

TEST_F(StationsTest, RefillKeepsTheMarkers) {
  Play(ListPage::Radio, 1);
  selection_.SwitchListPage(ListPage::Tv);
  // Refill drops the TV category and its rows even while that page is in view, but the record of
  // what was last started survives it.
  selection_.Refill();
  EXPECT_EQ(selection_.lastStarted(ListPage::Radio).row, 1);
  EXPECT_EQ(selection_.categoryRow(ListPage::Tv), -1);
  EXPECT_TRUE(selection_.stations(ListPage::Tv).isEmpty());
  // The same row in another category is another station: it starts.
  selection_.SelectCategory(ListPage::Radio, 3);
  // The marker holds 新闻 row 1 and the selection is 音乐 row 1: the rows are equal but the categories
  // differ, so this starts Alpha and moves the marker to 音乐.
  Play(ListPage::Radio, 1);
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://r/5"));
  // The station playing, chosen again after the refill, stops.
  selection_.SelectCategory(ListPage::Radio, 3);
  engine_.calls.clear();
  Play(ListPage::Radio, 1);
  EXPECT_EQ(engine_.calls, (std::vector<QString>{"stop", "close"}));
}

TEST_F(StationsTest, LoopingFollowsTheSetting) {
  const std::pair<int, int> cases[] = {{1, 999}, {0, 1}, {2, 5}};
  for (const auto& [value, count] : cases) {
    // Neither 1 nor 0 leads to a count of 5, so finding it again after value 2 shows that
    // ApplyLooping left the count alone.
    engine_.setPlayCount(5);
    navigator_.ApplyLooping(value);
    EXPECT_EQ(engine_.playCount(), count) << value;
  }
}

// A station with several addresses: the next one opens when the engine cannot open one, before
// the failure is shown.
class AddressFallbackTest : public StationsTest {
 protected:
  // Plays a station given directly instead of a list row, so the test chooses the addresses and
  // their order.
  void PlayOwn(const QStringList& addresses) {
    navigator_.PlayStation(ListPage::Radio,
                           {QStringLiteral("A"), addresses, QStringLiteral("mine")});
  }
  // Going from transitioning to ready with no playing in between stands for an address the engine
  // could not open.
  void FailToOpen() {
    engine_.setPlayState(kPlayTransitioning);
    engine_.setPlayState(kPlayReady);
  }
  // Counts over the whole test, since these tests never clear engine_.calls; an address refused
  // beforehand is not counted.
  int Opens() const {
    return static_cast<int>(std::count_if(engine_.calls.begin(), engine_.calls.end(),
                                          [](const QString& c) { return c.startsWith("setURL"); }));
  }
  const QString invalid_ = u' ' + PlayStateText(kPlayReady);
};

TEST_F(AddressFallbackTest, EachAddressIsTriedInOrderBeforeTheFailureShows) {
  PlayOwn({"http://a/1", "ftp://refused", "http://a/2", "http://a/3"});
  EXPECT_EQ(engine_.URL(), "http://a/1");
  FailToOpen();
  EXPECT_EQ(engine_.URL(), "http://a/2");  // the refused one never reaches the engine
  EXPECT_NE(status_.statusLine(), invalid_);
  FailToOpen();
  EXPECT_EQ(engine_.URL(), "http://a/3");
  engine_.setPlayState(kPlayPlaying);
  status_.NowPlayingTick();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  A  源 4/4"));
  EXPECT_EQ(selection_.playing().addresses.size(), 4);
  // Once one played, a later failure (its reconnects used up) tries the others again, from the
  // one after it round to the first, before it shows.
  engine_.setPlayState(kPlayReady);
  EXPECT_EQ(engine_.URL(), "http://a/1");
  FailToOpen();
  EXPECT_EQ(engine_.URL(), "http://a/2");
  engine_.setPlayState(kPlayPlaying);
  status_.NowPlayingTick();
  EXPECT_EQ(status_.statusLine(), QStringLiteral(" 正在播放  A  源 3/4"));
  for (int i = 0; i < 3; ++i) FailToOpen();  // 2 fails, then 3 and 1
  EXPECT_EQ(status_.statusLine(), invalid_);
  EXPECT_EQ(Opens(), 7);
}

TEST_F(AddressFallbackTest, TheLastFailureShowsAndAStopForgetsTheSpares) {
  PlayOwn({"http://a/1", "http://a/2"});
  FailToOpen();
  FailToOpen();
  EXPECT_EQ(status_.statusLine(), invalid_);
  EXPECT_EQ(Opens(), 2);
  PlayOwn({"http://b/1", "http://b/2"});
  playback_.StopAndClose();
  FailToOpen();
  EXPECT_EQ(status_.statusLine(), invalid_);
  // Two opens for the first station and one for the second: the stop dropped the second station's
  // spare address, so the failure after it has nothing left to try.
  EXPECT_EQ(Opens(), 3);
}

// A television channel's side file names the headers its server demands; config.ini names the
// default for the rest.
TEST_F(StationsTest, ChannelHeadersComeFromTheSideFileAndTheDefaultFromConfig) {
  ASSERT_EQ(ChannelExtrasFile(ChannelExtrasFile::DefaultPath())
                .SetChannel(QStringLiteral("CCTV"), {.userAgent = QStringLiteral("Box/1.0"),
                                                     .referrer = QStringLiteral("http://r/")}),
            WriteError::None);
  config().WriteText({u"main", u"UserAgent"}, QStringLiteral("Default/2"));
  config().WriteText({u"main", u"Referrer"}, QStringLiteral("http://d/"));
  selection_.SwitchListPage(ListPage::Tv);
  Play(ListPage::Tv, 0);
  EXPECT_EQ(engine_.headers, (RequestHeaders{"Box/1.0", "http://r/"}));
  Play(ListPage::Tv, 1);
  EXPECT_EQ(engine_.headers, (RequestHeaders{"Default/2", "http://d/"}));
  // A radio station of the same name is not the channel.
  navigator_.PlayStation(ListPage::Radio, {QStringLiteral("CCTV"), {"http://r/9"}, {}});
  EXPECT_EQ(engine_.headers, (RequestHeaders{"Default/2", "http://d/"}));
  // A default with a control character in it is sent as none.
  config().WriteText({u"main", u"Referrer"}, QStringLiteral("http://d/\x01"));
  navigator_.PlayTypedAddress(QStringLiteral("http://typed/"));
  EXPECT_EQ(engine_.headers, (RequestHeaders{"Default/2", ""}));
}

TEST(SourceRotationTest, TriesEachSourceOnceSinceOneLastPlayed) {
  SourceRotation sources;
  const auto startable = [](const QString& a) { return !a.startsWith(u"bad"); };
  const auto next = [&] { return sources.Next(startable).value_or(QStringLiteral("none")); };
  EXPECT_EQ(next(), QStringLiteral("none"));
  sources.Reset({"a", "bad", "c"});
  EXPECT_EQ(sources.current(), 0);
  EXPECT_EQ(next(), QStringLiteral("a"));
  EXPECT_EQ(next(), QStringLiteral("c"));
  EXPECT_EQ(sources.current(), 3);
  EXPECT_EQ(next(), QStringLiteral("none"));
  sources.Playing();  // c plays, then fails: a, then none (c itself played)
  EXPECT_EQ(next(), QStringLiteral("a"));
  EXPECT_EQ(next(), QStringLiteral("none"));
  sources.Reset({"a", "b"});
  EXPECT_EQ(next(), QStringLiteral("a"));
  sources.Playing();
  EXPECT_EQ(next(), QStringLiteral("b"));
  sources.Playing();
  EXPECT_EQ(next(), QStringLiteral("a"));
  EXPECT_EQ(sources.current(), 1);
  EXPECT_EQ(sources.count(), 2);
}

// -1 means there is no row to go to. From row 9 of 10, step 1 gives 10, outside 0 to 9. The last
// case shows that an empty list has no neighbour even from row 0.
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
