#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

#include "fixtures/loopback_server.h"
#include "online/logo_cache.h"
#include "online/station_directory.h"
#include "playback/station_keeper.h"
#include "shell/directory_prompts.h"
#include "shell/directory_window.h"
#include "shell/station_list_window.h"
#include "stations/station_notes.h"
#include "support/directory_fake.h"
#include "support/playback_rig.h"
#include "widgets/prompt.h"

namespace quenvox {
namespace {

using test::DirectoryFake;

// The directory client, the kept stations and the directory window against the loopback fake of
// the directory, in a temporary program directory whose config.ini names the fake.
class DirectoryTest : public test::PlaybackRig {
 protected:
  void SetUp() override {
    PlaybackRig::SetUp();
    ASSERT_NE(fake_.port(), 0);
    WriteTestLists();
    Write(QStringLiteral("config.ini"),
          QStringLiteral("[Main]\nSoftName=Quenvox\n[Directory]\nServer=%1\n").arg(fake_.url()));
    selection_.FillCategoryLists();
  }

  // Searches and waits for the answer; the rows the directory holds then.
  qsizetype SearchAndWait(const DirectoryQuery& query) {
    QSignalSpy appended(&directory_, &StationDirectory::resultsAppended);
    QSignalSpy failed(&directory_, &StationDirectory::searchFailed);
    directory_.Search(query);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !appended.isEmpty() || !failed.isEmpty(); }, 20000));
    return directory_.results().size();
  }
  QStringList SearchTargets() const {
    return fake_.targets().filter(QStringLiteral("/json/stations/search"));
  }

  DirectoryFake fake_;
  StationDirectory directory_;
};

TEST_F(DirectoryTest, SearchesAsTheDirectoryAsksWithTheProgramsName) {
  EXPECT_EQ(SearchAndWait({QStringLiteral("fake radio 1"), QStringLiteral("DE")}), 19);
  const QJsonArray requests = fake_.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][u"target"].toString(),
            QStringLiteral("/json/stations/search?name=fake%20radio%201&countrycode=DE&language="
                           "&tag=&codec=&hidebroken=true&order=clickcount&reverse=true&limit=100"
                           "&offset=0"));
  EXPECT_EQ(requests[0][u"user_agent"].toString(), QStringLiteral("Quenvox/" QUENVOX_VERSION));
  // By click count, broken ones hidden.
  const QList<DirectoryStation>& results = directory_.results();
  EXPECT_TRUE(std::is_sorted(results.begin(), results.end(), [](const auto& a, const auto& b) {
    return a.clickCount > b.clickCount;
  }));
  EXPECT_TRUE(std::all_of(results.begin(), results.end(),
                          [](const auto& s) { return s.lastCheckOk && s.countryCode == u"DE"; }));
}

TEST_F(DirectoryTest, AHeaderWithALineBreakIsNotSent) {
  HttpOptions options;
  options.headers = {{"User-Agent", "Quenvox/1\r\nX-Injected: 1"}, {"X-Other\n", "a"}};
  ASSERT_TRUE(test::GetAndWait(QUrl(fake_.url(QStringLiteral("/json/codecs"))), options));
  options.headers = {ProgramUserAgent()};
  ASSERT_TRUE(test::GetAndWait(QUrl(fake_.url(QStringLiteral("/json/tags"))), options));
  const QJsonArray requests = fake_.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_FALSE(requests[0][u"user_agent"].toString().contains(u"Quenvox"));
  EXPECT_EQ(requests[1][u"user_agent"].toString(), QStringLiteral("Quenvox/" QUENVOX_VERSION));
}

// Without a server in config.ini: the listed servers in random order, the next one asked when one
// does not answer (the fake lists one where nothing listens, and itself).
TEST_F(DirectoryTest, WithoutAServerSetThePublishedOnesAreTriedInTurn) {
  Write(QStringLiteral("config.ini"), QStringLiteral("[Main]\nSoftName=Quenvox\n"));
  for (int run = 0; run < 6; ++run) {
    StationDirectory published{QUrl(fake_.url())};
    QSignalSpy appended(&published, &StationDirectory::resultsAppended);
    published.Search({QStringLiteral("Fake Radio 245")});
    published.LoadFilters();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !appended.isEmpty(); }, 20000)) << run;
    EXPECT_EQ(published.results().size(), 1);
  }
  // The list is asked once per run, whatever asks first.
  EXPECT_EQ(fake_.targets().filter(u"/json/servers").size(), 6);
  EXPECT_EQ(SearchTargets().size(), 6);
}

TEST_F(DirectoryTest, MoreResultsComeFromTheNextOffsetUntilAShortPage) {
  EXPECT_EQ(SearchAndWait({}), 100);
  QSignalSpy appended(&directory_, &StationDirectory::resultsAppended);
  directory_.LoadMore();
  directory_.LoadMore();  // one page at a time
  ASSERT_TRUE(QTest::qWaitFor([&] { return appended.size() == 1; }, 20000));
  directory_.LoadMore();
  ASSERT_TRUE(QTest::qWaitFor([&] { return appended.size() == 2; }, 20000));
  EXPECT_EQ(appended[1][0].toInt(), 200);
  EXPECT_EQ(directory_.results().size(), 240);  // 250 stations, 10 of them broken
  directory_.LoadMore();                        // the last page was short: nothing more
  QTest::qWait(300);
  const QStringList targets = SearchTargets();
  ASSERT_EQ(targets.size(), 3);
  EXPECT_TRUE(targets[1].endsWith(u"&offset=100"));
  EXPECT_TRUE(targets[2].endsWith(u"&offset=200"));
}

TEST_F(DirectoryTest, TypingSearchesOnceAfterQuietAndAnOlderAnswerNeverWins) {
  QSignalSpy replaced(&directory_, &StationDirectory::resultsReplaced);
  for (const char* typed : {"f", "fa", "fak"}) {
    directory_.SetQuery({QString::fromLatin1(typed)});
    QTest::qWait(20);
  }
  EXPECT_TRUE(replaced.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !directory_.results().isEmpty(); }, 20000));
  EXPECT_EQ(SearchTargets().size(), 1);
  EXPECT_TRUE(SearchTargets()[0].contains(u"name=fak&"));

  // A slow answer to the first search arrives after the second one's.
  ASSERT_TRUE(fake_.control(QStringLiteral("/_delay?name=Fake&seconds=1.5")));
  QSignalSpy appended(&directory_, &StationDirectory::resultsAppended);
  directory_.Search({QStringLiteral("Fake")});
  QTest::qWait(100);
  directory_.Search({QStringLiteral("测试电台 3")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return appended.size() == 1; }, 20000));
  QTest::qWait(2500);
  EXPECT_EQ(appended.size(), 1);
  ASSERT_FALSE(directory_.results().isEmpty());
  for (const DirectoryStation& station : directory_.results()) {
    EXPECT_TRUE(station.name.startsWith(u"测试电台 3")) << station.name.toStdString();
  }
}

// Each hostile answer: the words shown, or the rows kept of it.
TEST_F(DirectoryTest, HostileAnswersAreToldInWordsOrReadSafely) {
  struct Case {
    const char* mode;
    DirectoryAnswer problem;  // Read: the answer is used
    qsizetype rows;
  };
  const Case cases[] = {
      {"html", DirectoryAnswer::NotJson, 0},   {"invalid", DirectoryAnswer::NotJson, 0},
      {"close", DirectoryAnswer::NoAnswer, 0}, {"huge", DirectoryAnswer::NoAnswer, 0},
      {"many", DirectoryAnswer::Read, 10000},  {"wrongtypes", DirectoryAnswer::Read, 1},
      {"unsafe", DirectoryAnswer::Read, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(fake_.control(QStringLiteral("/_mode?mode=") + QString::fromLatin1(c.mode)));
    QSignalSpy failed(&directory_, &StationDirectory::searchFailed);
    EXPECT_EQ(SearchAndWait({}), c.rows);
    if (c.problem == DirectoryAnswer::Read) {
      EXPECT_TRUE(failed.isEmpty());
    } else {
      ASSERT_EQ(failed.size(), 1);
      EXPECT_EQ(failed[0][0].toString(), DirectoryProblemText(c.problem));
    }
    for (const DirectoryStation& s : directory_.results()) {
      for (const QString& address : {s.url, s.urlResolved, s.homepage, s.favicon}) {
        EXPECT_TRUE(address.isEmpty() || address.startsWith(u"http://") ||
                    address.startsWith(u"HTTP://"))
            << address.toStdString();
        EXPECT_FALSE(address.contains(u'\n') || address.contains(u'\r'));
      }
    }
  }
}

TEST_F(DirectoryTest, FilterListsAreAskedOncePerRun) {
  QSignalSpy loaded(&directory_, &StationDirectory::choicesLoaded);
  directory_.LoadFilters();
  directory_.LoadFilters();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 4; }, 20000));
  directory_.LoadFilters();
  QTest::qWait(300);
  EXPECT_EQ(fake_.targets().size(), 4);
  for (const QList<QVariant>& signal : loaded) {
    if (signal[0].value<DirectoryFilter>() != DirectoryFilter::Country) continue;
    const auto choices = signal[1].value<QList<DirectoryChoice>>();
    ASSERT_EQ(choices.size(), 4);
    EXPECT_EQ(choices[0].value, QStringLiteral("CN"));
  }
}

TEST_F(DirectoryTest, PlayCountsTheClickFirstAndPlaysTheResolvedAddress) {
  ASSERT_EQ(SearchAndWait({QStringLiteral("Fake Radio 245")}), 1);
  QSignalSpy play(&directory_, &StationDirectory::playRequested);
  directory_.Play(directory_.results()[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !play.isEmpty(); }, 5000));
  EXPECT_EQ(fake_.targets().last(), QStringLiteral("/json/url/") + DirectoryFake::Uuid(245));
  EXPECT_EQ(play[0][0].value<DirectoryStation>().playAddress(),
            fake_.url(QStringLiteral("/play/245")));

  // A directory that does not answer the click delays the station a moment only.
  ASSERT_TRUE(fake_.control(QStringLiteral("/_mode?mode=hang")));
  directory_.Play(directory_.results()[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play.size() == 2; }, kClickWaitMs + 2000));
}

class KeeperTest : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    notes_ = std::make_unique<StationNotes>(StationNotes::DefaultPath());
    keeper_ = std::make_unique<StationKeeper>(directory_, selection_, *notes_);
  }
  void TearDown() override {
    keeper_.reset();
    notes_.reset();
    DirectoryTest::TearDown();
  }

  StationCheckReport CheckAndWait(bool byUser = true) {
    QSignalSpy checked(keeper_.get(), &StationKeeper::checked);
    keeper_->CheckStations(byUser);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !checked.isEmpty(); }, 20000));
    return checked.isEmpty() ? StationCheckReport{} : checked[0][0].value<StationCheckReport>();
  }
  QString OwnText() const {
    QFile file(OwnListPath(ListPage::Radio));
    return file.open(QIODevice::ReadOnly) ? DecodeGbk(file.readAll()) : QString();
  }

  std::unique_ptr<StationNotes> notes_;
  std::unique_ptr<StationKeeper> keeper_;
};

TEST_F(KeeperTest, KeptStationsGoToTheOwnFileWithTheirIdBeside) {
  ASSERT_EQ(SearchAndWait({QStringLiteral("Fake Radio 245")}), 1);
  const DirectoryStation station = directory_.results()[0];
  EXPECT_EQ(keeper_->Keep(station, QString::fromUtf16(kFavouritesCategory)),
            StationEditOutcome::Stored);
  EXPECT_TRUE(OwnText().contains(
      QStringLiteral("[收藏]\r\n%1=%2").arg(station.name, station.playAddress())));
  EXPECT_FALSE(OwnText().contains(station.uuid));
  StationNotes reread(StationNotes::DefaultPath());
  ASSERT_EQ(reread.Remembered().size(), 1);
  EXPECT_EQ(reread.Remembered()[0].uuid, station.uuid);
  EXPECT_EQ(KeepOutcomeText(StationEditOutcome::Stored, station.name, QStringLiteral("收藏")),
            QStringLiteral("已把“%1”添加到“收藏”。").arg(station.name));
}

TEST_F(KeeperTest, ACheckMovesMarksAndNeverRemoves) {
  EXPECT_FALSE(keeper_->CheckDue());  // nothing remembered: no request
  EXPECT_EQ(CheckAndWait().checked, 0);
  EXPECT_TRUE(fake_.targets().isEmpty());

  ASSERT_EQ(SearchAndWait({QStringLiteral("Fake Radio")}), 100);
  const QList<DirectoryStation> found = directory_.results().mid(0, 4);
  for (const DirectoryStation& station : found) {
    ASSERT_EQ(keeper_->Keep(station, QStringLiteral("我的电台")), StationEditOutcome::Stored);
  }
  EXPECT_TRUE(keeper_->CheckDue());
  ASSERT_TRUE(fake_.control(
      QStringLiteral("/_station?uuid=%1&url=http://127.0.0.1:9/moved").arg(found[0].uuid)));
  ASSERT_TRUE(fake_.control(QStringLiteral("/_station?uuid=%1&lastcheckok=0").arg(found[1].uuid)));
  ASSERT_TRUE(fake_.control(QStringLiteral("/_remove?uuid=%1").arg(found[2].uuid)));

  const StationCheckReport report = CheckAndWait();
  EXPECT_EQ(fake_.targets().filter(u"/json/stations/byuuid?uuids=").size(), 1);
  EXPECT_EQ(report.checked, 4);
  EXPECT_EQ(report.moved, QStringList{QStringLiteral("%1：%2 → http://127.0.0.1:9/moved")
                                          .arg(found[0].name, found[0].playAddress())});
  EXPECT_EQ(report.broken, QStringList{found[1].name});
  EXPECT_EQ(report.unknown, QStringList{found[2].name});
  EXPECT_TRUE(OwnText().contains(QStringLiteral("%1=http://127.0.0.1:9/moved").arg(found[0].name)));
  for (const DirectoryStation& station : found) EXPECT_TRUE(OwnText().contains(station.name));
  EXPECT_EQ(notes_->Find(ListPage::Radio, found[1].name)->mark, StationMark::Broken);
  EXPECT_EQ(notes_->Find(ListPage::Radio, found[2].name)->mark, StationMark::Unknown);
  EXPECT_EQ(notes_->Find(ListPage::Radio, found[3].name)->mark, StationMark::None);
  EXPECT_FALSE(keeper_->CheckDue());  // checked now: due again in a week
  EXPECT_TRUE(keeper_->CheckDue(QDateTime::currentDateTimeUtc().addDays(kCheckEveryDays)));
  const QString words = CheckReportText(report, false);
  EXPECT_TRUE(words.contains(found[0].name) && words.contains(found[1].name) &&
              words.contains(u"没有删除"));

  // A directory that cannot be asked changes nothing.
  ASSERT_TRUE(fake_.control(QStringLiteral("/_mode?mode=html")));
  const StationCheckReport failed = CheckAndWait(false);
  EXPECT_EQ(failed.problem, DirectoryProblemText(DirectoryAnswer::NotJson));
  EXPECT_TRUE(CheckReportText(failed, false).isEmpty());  // by itself: nothing to tell
  EXPECT_EQ(notes_->Find(ListPage::Radio, found[3].name)->mark, StationMark::None);
}

TEST_F(KeeperTest, AStationThatFailsToOpenIsMarkedUntilItPlays) {
  const PlaylistStation station{QStringLiteral("中国之声"), {QStringLiteral("http://r/1")}, {}};
  navigator_.PlayStation(ListPage::Radio, station);
  keeper_->NotePlayState(kPlayReady);
  const StationNote* note = notes_->Find(ListPage::Radio, station.name);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->mark, StationMark::FailedToOpen);
  EXPECT_TRUE(StationMarkTip(*note).startsWith(u"这个电台上次播放时无法打开"));

  StationListWindow lists(selection_, nullptr);
  QHash<QString, QString> tips{{station.name, StationMarkTip(*note)}};
  lists.ShowStationMarks(ListPage::Radio, tips);
  selection_.SelectCategory(ListPage::Radio,
                            selection_.categories(ListPage::Radio).indexOf(u"新闻"));
  auto* list = lists.findChild<QListWidget*>(QStringLiteral("列表框电台项目"));
  ASSERT_TRUE(list);
  const QList<QListWidgetItem*> rows = list->findItems(station.name, Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->toolTip(), StationMarkTip(*note));
  EXPECT_FALSE(rows[0]->icon().isNull());

  keeper_->NotePlayState(kPlayPlaying);
  EXPECT_EQ(notes_->Find(ListPage::Radio, station.name)->mark, StationMark::None);
}

TEST_F(DirectoryTest, TheWindowSearchesAsTypedPlaysOnEnterAndRemembersItsPlace) {
  QTemporaryDir cache;
  LogoCache logos(cache.path());
  DirectoryWindow window(directory_, logos, selection_, nullptr);
  window.Open();
  auto* box = window.findChild<QLineEdit*>(QStringLiteral("编辑框_目录搜索"));
  auto* results = window.findChild<QTreeWidget*>(QStringLiteral("列表_目录结果"));
  ASSERT_TRUE(box && results);
  EXPECT_TRUE(box->hasFocus() || QApplication::focusWidget() == box || !window.isActiveWindow());
  QTest::keyClicks(box, QStringLiteral("Fake Radio 13"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return results->topLevelItemCount() == 8; }, 20000));
  EXPECT_EQ(SearchTargets().size(), 1);
  EXPECT_EQ(results->topLevelItem(0)->text(0), QStringLiteral("Fake Radio 13"));
  EXPECT_EQ(results->topLevelItem(0)->text(2), QStringLiteral("AAC 64k"));
  // The logos arrive in the background and land in the cache folder; a "javascript:" one shows
  // nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !results->topLevelItem(1)->icon(0).isNull(); }, 20000));
  // 13 and 139 have none ("javascript:" favicons).
  ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(cache.path()).entryList(QDir::Files).size() == 6; },
                              20000));
  EXPECT_TRUE(results->topLevelItem(0)->icon(0).isNull());

  QSignalSpy play(&window, &DirectoryWindow::playRequested);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(
      QApplication::focusWidget() == results || results->hasFocus() || !window.isActiveWindow(),
      true);
  QTest::keyClick(results, Qt::Key_Down);
  QTest::keyClick(results, Qt::Key_Return);
  ASSERT_EQ(play.size(), 1);
  EXPECT_EQ(play[0][0].value<DirectoryStation>().name, QStringLiteral("Fake Radio 130"));

  // A result goes to a category named on the spot, too.
  QSignalSpy keep(&window, &DirectoryWindow::keepRequested);
  ScriptedPrompts prompts;
  prompts.lines = {QStringLiteral("新的")};
  Q_EMIT results->customContextMenuRequested(
      results->visualItemRect(results->currentItem()).center());
  auto* menu = window.findChild<QMenu*>(QStringLiteral("目录菜单"));
  ASSERT_TRUE(menu);
  const QList<QAction*> items = menu->actions();
  const auto to = std::find_if(items.begin(), items.end(),
                               [](QAction* a) { return a->text() == u"添加到分类"; });
  ASSERT_NE(to, items.end());
  ASSERT_FALSE((*to)->menu()->actions().isEmpty());
  QAction* newCategory = (*to)->menu()->actions().last();
  EXPECT_EQ(newCategory->text(), QStringLiteral("新分类..."));
  newCategory->trigger();
  menu->close();
  ASSERT_EQ(keep.size(), 1);
  EXPECT_EQ(keep[0][0].value<DirectoryStation>().name, QStringLiteral("Fake Radio 130"));
  EXPECT_EQ(keep[0][1].toString(), QStringLiteral("新的"));

  auto* codecs = window.findChild<QComboBox*>(QStringLiteral("下拉框_编码"));
  ASSERT_TRUE(codecs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return codecs->count() == 3; }, 20000));

  window.move(123, 77);
  window.hide();
  EXPECT_EQ(Config().ReadInt(kDirectoryLeft), window.frameGeometry().left());
  EXPECT_EQ(Config().ReadInt(kDirectoryTop), window.frameGeometry().top());
}

TEST_F(DirectoryTest, TheWindowTellsAnUnreachableDirectoryInWords) {
  Write(QStringLiteral("config.ini"), QStringLiteral("[Directory]\nServer=http://127.0.0.1:%1\n")
                                          .arg(test::LoopbackServer::closedPort()));
  QTemporaryDir cache;
  LogoCache logos(cache.path());
  DirectoryWindow window(directory_, logos, selection_, nullptr);
  window.Open();
  auto* box = window.findChild<QLineEdit*>(QStringLiteral("编辑框_目录搜索"));
  auto* status = window.findChild<QLabel*>(QStringLiteral("标签_目录状态"));
  QTest::keyClicks(box, QStringLiteral("x"));
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return status->text() == DirectoryProblemText(DirectoryAnswer::NoAnswer); }, 20000));
}

}  // namespace
}  // namespace quenvox
