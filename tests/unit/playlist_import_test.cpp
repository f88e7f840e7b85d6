#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "stations/channel_extras.h"
#include "stations/playlist_import.h"
#include "support/full_disk.h"
#include "support/print_qt.h"
#include "support/program_dir.h"
#include "support/station_lists.h"

namespace quenvox::test {
namespace {

class PlaylistImportTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    WriteLists();
  }
  void WriteLists() {
    WriteGbkFile(ListPath(ListPage::Radio), kRadioList);
    WriteGbkFile(ListPath(ListPage::Tv), kTvList);
    selection_.FillCategoryLists();
  }
  QString Playlist(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // Opens the item and waits for its outcome.
  ImportOutcome Import(const QString& item) {
    QSignalSpy finished(&importer_, &PlaylistImporter::finished);
    importer_.Open(item);
    EXPECT_TRUE(finished.wait(10000));
    EXPECT_FALSE(importer_.busy());
    return finished.value(0).value(0).value<ImportOutcome>();
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  StationSelection selection_;
  PlaylistImporter importer_{selection_};
  QSignalSpy requested_{&importer_, &PlaylistImporter::stationRequested};
};

TEST_F(PlaylistImportTest, APlaylistBecomesACategoryNamedAfterItsFileAndItsFirstStationPlays) {
  const QString media = Playlist(QStringLiteral("song.mp3"), "ID3");
  const QByteArray m3u =
      "#EXTM3U\n#EXTINF:-1,新闻台\nhttp://a/1\n#EXTINF:-1,Song\nsong.mp3\n"
      "#EXTINF:-1,新闻台\nhttp://a/2\n#EXTINF:-1,Gone\ngone.mp3\n"
      "#EXTINF:-1,Odd\nftp://x/y\n";
  const ImportOutcome outcome = Import(Playlist(QStringLiteral("我的 列表.m3u"), m3u));
  EXPECT_EQ(outcome.result, ImportOutcome::Result::Imported);
  EXPECT_EQ(outcome.page, ListPage::Radio);
  EXPECT_EQ(outcome.category, "我的 列表");
  EXPECT_EQ(outcome.imported, 2);
  EXPECT_EQ(outcome.skippedFor(SkipReason::MissingLocalFile), 1);
  EXPECT_EQ(outcome.skippedFor(SkipReason::RefusedAddress), 1);
  EXPECT_EQ(outcome.skippedTotal(), 2);
  EXPECT_EQ(
      Read(OwnListPath(ListPage::Radio)),
      EncodeGbk(QStringLiteral("[我的 列表]\r\n新闻台=http://a/1\r\n新闻台=http://a/2\r\nSong=") +
                media + QStringLiteral("\r\n")));
  EXPECT_TRUE(selection_.categories(ListPage::Radio).contains("我的 列表"));
  ASSERT_EQ(requested_.size(), 1);
  EXPECT_EQ(requested_[0][0].value<ListPage>(), ListPage::Radio);
  const auto first = requested_[0][1].value<PlaylistStation>();
  EXPECT_EQ(first.name, "新闻台");
  EXPECT_EQ(first.addresses, (QStringList{"http://a/1", "http://a/2"}));
  EXPECT_TRUE(Read(OwnListPath(ListPage::Tv)) == "<missing>");
}

// A category of that name already there gets the new stations and addresses after its own; the
// page in view takes the import.
TEST_F(PlaylistImportTest, AnExistingCategoryIsMergedInto) {
  WriteGbkFile(OwnListPath(ListPage::Tv), QStringLiteral("[台]\nA=http://a/1\nOld=http://o/\n"));
  selection_.FillCategoryLists();
  selection_.SwitchListPage(ListPage::Tv);
  const QByteArray channels = "A,http://a/2#http://a/1\nC,http://c/\n";
  const ImportOutcome outcome = Import(Playlist(QStringLiteral("台.txt"), channels));
  EXPECT_EQ(outcome.page, ListPage::Tv);
  EXPECT_EQ(outcome.imported, 2);
  EXPECT_EQ(Read(OwnListPath(ListPage::Tv)),
            EncodeGbk(QStringLiteral(
                "[台]\r\nA=http://a/1\r\nA=http://a/2\r\nOld=http://o/\r\nC=http://c/\r\n")));
  ASSERT_EQ(requested_.size(), 1);
  EXPECT_EQ(requested_[0][1].value<PlaylistStation>().addresses,
            (QStringList{"http://a/1", "http://a/2"}));
}

// A television playlist goes to the TV page whatever page is in view: one category per group in
// file order, those without one in the category named after the file; what its channels carry
// beyond addresses goes to the side file, beside what it held.
TEST_F(PlaylistImportTest, AnIptvPlaylistFillsTheTvPageByGroupAndTheSideFile) {
  ChannelExtrasFile extras(ChannelExtrasFile::DefaultPath());
  ASSERT_EQ(extras.SetChannel(QStringLiteral("Kept"), {.tvgId = QStringLiteral("k")}),
            WriteError::None);
  const QByteArray m3u =
      "#EXTM3U x-tvg-url=\"http://g/e.xml\"\n"
      "#EXTINF:-1 tvg-id=\"b\" tvg-logo=\"http://l/b.png\" group-title=\"体育\",B=1\n"
      "#EXTVLCOPT:http-user-agent=UA\nhttp://b/1\n"
      "#EXTINF:-1,Loose\nhttp://l/1\n"
      "#EXTINF:-1 group-title=\"新闻\",N\nhttp://n/1\n"
      "#EXTINF:-1 tvg-id=\"b\" group-title=\"新闻\",B spare\nhttp://b/2\n";
  const ImportOutcome outcome = Import(Playlist(QStringLiteral("iptv.m3u"), m3u));
  EXPECT_EQ(outcome.page, ListPage::Tv);
  EXPECT_EQ(outcome.category, QStringLiteral("体育"));
  EXPECT_EQ(outcome.imported, 3);
  EXPECT_EQ(Read(OwnListPath(ListPage::Tv)),
            EncodeGbk(QStringLiteral("[体育]\r\nB＝1=http://b/1\r\nB＝1=http://b/2\r\n[iptv]\r\n"
                                     "Loose=http://l/1\r\n[新闻]\r\nN=http://n/1\r\n")));
  EXPECT_EQ(Read(OwnListPath(ListPage::Radio)), "<missing>");
  EXPECT_EQ(selection_.categories(ListPage::Tv).mid(2, 3), (QStringList{"体育", "iptv", "新闻"}));
  EXPECT_EQ(extras.Channel(QStringLiteral("B＝1")),
            (ChannelExtras{.tvgId = QStringLiteral("b"),
                           .logo = QStringLiteral("http://l/b.png"),
                           .userAgent = QStringLiteral("UA")}));
  EXPECT_EQ(extras.Channel(QStringLiteral("Kept")).tvgId, QStringLiteral("k"));
  EXPECT_EQ(extras.GuideAddress(), QStringLiteral("http://g/e.xml"));
  ASSERT_EQ(requested_.size(), 1);
  EXPECT_EQ(requested_[0][0].value<ListPage>(), ListPage::Tv);
  EXPECT_EQ(requested_[0][1].value<PlaylistStation>().addresses,
            (QStringList{"http://b/1", "http://b/2"}));
}

// The own stations change while the playlist is read: the import merges into them as they are
// then, and loses neither.
TEST_F(PlaylistImportTest, AChangeWhileReadingIsKept) {
  QSignalSpy finished(&importer_, &PlaylistImporter::finished);
  importer_.Open(Playlist(QStringLiteral("list.m3u"), "#EXTM3U\n#EXTINF:-1,X\nhttp://x/\n"));
  selection_.ToggleFavourite(ListPage::Radio, {QStringLiteral("F"), {"http://f/"}, {}});
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(Read(OwnListPath(ListPage::Radio)),
            EncodeGbk(QStringLiteral("[收藏]\r\nF=http://f/\r\n[list]\r\nX=http://x/\r\n")));
  ASSERT_EQ(requested_.size(), 1);
  EXPECT_EQ(requested_[0][1].value<PlaylistStation>().name, "X");
}

// What is no playlist changes nothing, plays nothing and says why.
TEST_F(PlaylistImportTest, WhatIsNoPlaylistChangesNothing) {
  const QString huge = Playlist(QStringLiteral("huge.m3u"), "#EXTM3U\n");
  QFile(huge).resize(kMaxPlaylistBytes + 1);
  const struct {
    QString path;
    ImportOutcome::Result result;
  } cases[] = {
      {Playlist(QStringLiteral("prose.txt"), "Nothing here is an address.\n"),
       ImportOutcome::Result::NotPlaylist},
      {Playlist(QStringLiteral("binary.m3u"), QByteArray("#EXTM3U\nhttp://a/\0\x01\x02", 20)),
       ImportOutcome::Result::NotPlaylist},
      {huge, ImportOutcome::Result::TooLarge},
      {dir_.filePath(QStringLiteral("missing.pls")), ImportOutcome::Result::Unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(Import(c.path).result, c.result);
    EXPECT_EQ(Read(OwnListPath(ListPage::Radio)), "<missing>");
  }
  EXPECT_EQ(requested_.size(), 0);
}

// An entry list where every entry is skipped imports nothing and says so.
TEST_F(PlaylistImportTest, APlaylistOfSkippedEntriesWritesNothing) {
  const ImportOutcome outcome = Import(
      Playlist(QStringLiteral("gone.pls"), "[playlist]\nFile1=gone.mp3\nNumberOfEntries=1\n"));
  EXPECT_EQ(outcome.result, ImportOutcome::Result::Imported);
  EXPECT_EQ(outcome.imported, 0);
  EXPECT_EQ(outcome.skippedFor(SkipReason::MissingLocalFile), 1);
  EXPECT_EQ(Read(OwnListPath(ListPage::Radio)), "<missing>");
  EXPECT_EQ(requested_.size(), 0);
}

TEST_F(PlaylistImportTest, MediaFilesAndStreamsPlayAsTheyAre) {
  QSignalSpy media(&importer_, &PlaylistImporter::mediaRequested);
  QSignalSpy finished(&importer_, &PlaylistImporter::finished);
  importer_.OpenAll({QStringLiteral("/music/a.mp3"), QStringLiteral("http://s/live"),
                     QStringLiteral("rtsp://s/list.m3u")});
  ASSERT_EQ(media.size(), 3);
  EXPECT_EQ(media[1][0].toString(), "http://s/live");
  EXPECT_EQ(media[2][0].toString(), "rtsp://s/list.m3u");
  EXPECT_EQ(finished.size(), 0);
  EXPECT_FALSE(importer_.busy());
}

TEST(PlaylistNamesTest, ItemsAreResolvedAndNamed) {
  EXPECT_EQ(ResolveStartItems(
                {"a.m3u", "../b/c.pls", "file:///x/y%20z.xspf", "http://h/l.m3u", "/abs/d.mp3", ""},
                "/home/u/dir"),
            (QStringList{"/home/u/dir/a.m3u", "/home/u/b/c.pls", "/x/y z.xspf", "http://h/l.m3u",
                         "/abs/d.mp3"}));
  const struct {
    const char* item;
    bool playlist;
    const char* category;
  } cases[] = {
      {"/a/Radio.M3U", true, "Radio"},
      {"/a/my.list.m3u8", true, "my.list"},
      {"/a/x.pls", true, "x"},
      {"/a/x.xspf", true, "x"},
      {"/a/频道.txt", true, "频道"},
      {"/a/song.mp3", false, "song"},
      {"http://h/p/live.pls?x=1", true, "live"},
      {"http://h/stream", false, "stream"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlaylistName(QString::fromUtf8(c.item)), c.playlist) << c.item;
    EXPECT_EQ(PlaylistCategory(QString::fromUtf8(c.item)), QString::fromUtf8(c.category)) << c.item;
  }
}

// The list folder on a small file system of its own, filled to the last byte.
TEST_F(PlaylistImportTest, AnOwnFileThatCannotBeWrittenLosesNothing) {
  const QString data = QFileInfo(ListPath(ListPage::Radio)).path();
  const FullDisk disk(data);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  WriteGbkFile(OwnListPath(ListPage::Radio), QStringLiteral("[收藏]\nA=http://a/1\n"));
  WriteLists();
  const QByteArray own = Read(OwnListPath(ListPage::Radio));
  disk.Fill();
  QByteArray big = "#EXTM3U\n";
  for (int i = 0; i < 2000; ++i)
    big += "#EXTINF:-1,Station " + QByteArray::number(i) + "\nhttp://s/" + QByteArray::number(i) +
           "\n";
  const ImportOutcome outcome = Import(Playlist(QStringLiteral("big.m3u"), big));
  EXPECT_EQ(outcome.result, ImportOutcome::Result::NotSaved);
  EXPECT_EQ(outcome.error, WriteError::DiskFull);
  EXPECT_EQ(Read(OwnListPath(ListPage::Radio)), own);
  EXPECT_FALSE(selection_.categories(ListPage::Radio).contains("big"));
  EXPECT_EQ(requested_.size(), 0);
}

}  // namespace
}  // namespace quenvox::test
