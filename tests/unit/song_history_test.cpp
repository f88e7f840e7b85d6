#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "playback/song_history.h"
#include "support/print_qt.h"

namespace quenvox::test {
namespace {

const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0, 0, 250));

// Kept newest first, once for a title repeated by its station, at most the limit, and read back
// by the next run; a damaged line of the file is dropped.
TEST(SongHistoryTest, KeepsTheNewestDistinctSongsAcrossRuns) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("songs.txt"));
  {
    SongHistory history(path);
    QSignalSpy changed(&history, &SongHistory::changed);
    history.Note(QStringLiteral("中国之声"), QStringLiteral("Alpha"), kNoon);
    history.Note(QStringLiteral("中国之声"), QStringLiteral("Alpha"), kNoon.addSecs(5));
    history.Note(QStringLiteral("中国之声"), QString(), kNoon.addSecs(6));
    history.Note(QStringLiteral("DW\t台"), QStringLiteral("Beta\nline"), kNoon.addSecs(60));
    EXPECT_EQ(changed.size(), 2);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_EQ(QString::fromUtf8(written), QStringLiteral("2026-12-15 12:01:00\tDW 台\tBeta line\n"
                                                       "2026-12-15 12:00:00\t中国之声\tAlpha\n"));
  file.close();
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("not a song\nbad time\tx\ty\n");
  file.close();
  SongHistory next(path);
  ASSERT_EQ(next.songs().size(), 2);
  EXPECT_EQ(next.songs()[0], (HeardSong{kNoon.addSecs(60).addMSecs(-250), "DW 台", "Beta line"}));

  for (int i = 0; i < SongHistory::kMaxSongs + 5; ++i) {
    next.Note(QStringLiteral("S"), QString::number(i), kNoon);
  }
  EXPECT_EQ(next.songs().size(), SongHistory::kMaxSongs);
  EXPECT_EQ(next.songs().first().title, QString::number(SongHistory::kMaxSongs + 4));
}

TEST(SongHistoryTest, SearchAddressAndFilter) {
  const HeardSong song{kNoon, QStringLiteral("中国之声"), QStringLiteral("A&B 歌")};
  EXPECT_EQ(SongSearchAddress(QStringLiteral("https://s.example/?q=%s"), song),
            QStringLiteral(
                "https://s.example/?q=A%26B%20%E6%AD%8C%20%E4%B8%AD%E5%9B%BD%E4%B9%8B%E5%A3%B0"));
  for (const char* refused : {"javascript:alert(%s)", "file:///tmp/%s", "%s", ""}) {
    EXPECT_EQ(SongSearchAddress(QString::fromLatin1(refused), song), QString()) << refused;
  }
  EXPECT_TRUE(SongMatches(song, QStringLiteral("a&b")));
  EXPECT_TRUE(SongMatches(song, QStringLiteral("之声")));
  EXPECT_TRUE(SongMatches(song, QString()));
  EXPECT_FALSE(SongMatches(song, QStringLiteral("zz")));
}

}  // namespace
}  // namespace quenvox::test
