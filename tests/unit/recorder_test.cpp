#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "playback/recorder.h"
#include "stations/station_selection.h"
#include "support/print_qt.h"
#include "support/program_dir.h"
#include "support/scoped_env.h"
#include "support/scripted_engine.h"

namespace quenvox::test {
namespace {

TEST(RecordingNameTest, SafeNames) {
  const struct {
    const char* name;
    int maxBytes;
    const char* safe;
  } cases[] = {
      {"Song / Title", 200, "Song _ Title"},
      {"a:b*c?d\"e<f>g|h\\i", 200, "a_b_c_d_e_f_g_h_i"},
      {"tab\there\x7f", 200, "tab_here_"},
      {"..", 200, "_"},
      {"../../etc", 200, "_._etc"},
      {"a..b...c", 200, "a.b.c"},
      {" .hidden. ", 200, "hidden"},
      {"", 200, "_"},
      {"你好世界", 7, "你好"},
      {"a\xF0\x9F\x98\x80"
       "b",
       4, "a"},  // a character of four bytes is not split
      {"a\xF0\x9F\x98\x80"
       "b",
       5, "a\xF0\x9F\x98\x80"},
      {"ab .c", 3, "ab"},  // what the cut leaves at the end is trimmed too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeFileName(QString::fromUtf8(c.name), c.maxBytes), QString::fromUtf8(c.safe))
        << c.name;
  }
}

TEST(RecordingNameTest, FileNames) {
  const QDateTime start(QDate(2027, 1, 3), QTime(21, 5, 9));
  const struct {
    QString title;
    const char* name;
  } cases[] = {
      {QStringLiteral("Artist - Song"), "2027-01-03 21-05-09 Artist - Song.mp3"},
      {QString(), "2027-01-03 21-05-09.mp3"},
      {QStringLiteral(" . "), "2027-01-03 21-05-09.mp3"},
      {QStringLiteral("AC/DC: Back?"), "2027-01-03 21-05-09 AC_DC_ Back_.mp3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RecordingFileName(start, c.title, QStringLiteral("mp3")), QString::fromUtf8(c.name));
  }
  EXPECT_EQ(RecordingFileName(start, QStringLiteral("Song"), QStringLiteral("ts"), 2),
            QStringLiteral("2027-01-03 21-05-09 Song (2).ts"));
  // 24 bytes around the title leave 176 for it: 58 characters of three bytes.
  const QString name = RecordingFileName(start, QString(300, QChar(u'你')), QStringLiteral("mp3"));
  EXPECT_EQ(name, QStringLiteral("2027-01-03 21-05-09 ") + QString(58, QChar(u'你')) + ".mp3");
  EXPECT_LE(name.toUtf8().size(), 200);
  EXPECT_LE(RecordingFileName(start, QString(300, QChar(u'你')), QStringLiteral("mp3"), 12)
                .toUtf8()
                .size(),
            200);
}

TEST(RecordingNameTest, MusicFolderIsTheDesktopsUnlessNamed) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
  dirs.close();
  const ScopedEnv configHome("XDG_CONFIG_HOME", config.path().toUtf8());
  {
    const ScopedEnv named("XDG_MUSIC_DIR", "/srv/music");
    EXPECT_EQ(MusicFolder(), QStringLiteral("/srv/music"));
  }
  const ScopedEnv unnamed("XDG_MUSIC_DIR", "");
  EXPECT_EQ(MusicFolder(), QDir::homePath() + QStringLiteral("/Tunes"));
}

// The recorder against a scripted engine: which files it asks for and where they are cut.
class RecorderTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(music_.isValid());
    WriteConfig(QStringLiteral("[main]\nrecorddir=") + music_.path());
    engine_.recordExtension = QStringLiteral("mp3");
    engine_.position = 10;
    selection_.setNowPlaying(QStringLiteral("Radio One"));
  }
  // The engine's calls, the time stamps of the file names replaced by "<time>".
  std::vector<QString> Calls() const {
    static const QRegularExpression kStamp(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d"));
    std::vector<QString> calls;
    for (QString call : engine_.calls)
      calls.push_back(call.replace(kStamp, QStringLiteral("<time>")));
    return calls;
  }
  QString Folder() const { return music_.filePath(QStringLiteral("Quenvox/Radio One")); }

  QTemporaryDir music_;
  ScriptedEngine engine_;
  StationSelection selection_;
  Recorder recorder_{engine_, selection_};
  QSignalSpy ends_{&recorder_, &Recorder::ended};
  QSignalSpy active_{&recorder_, &Recorder::activeChanged};
};

TEST_F(RecorderTest, OneFilePerTitleCutWhereTheTitleBeganToBeHeard) {
  const struct {
    const char* title;
    std::optional<double> since;  // where the engine heard it begin
    const char* call;             // the engine's call it makes; none when empty
  } steps[] = {
      {"Song B", 12.5, "record 12.5 <time> Song B.mp3"},
      {"Song B", 12.5, ""},  // the same title goes on
      {"Song C", 15.25, "record 15.25 <time> Song C.mp3"},
      {"", std::nullopt, "record 10 <time>.mp3"},  // no title: cut at what is heard now
      {"Song D", 19.0, "record 19 <time> Song D.mp3"},
  };
  engine_.media.streamTitle = QStringLiteral("Song A");
  recorder_.Start();
  ASSERT_TRUE(recorder_.active());
  std::vector<QString> expected{QStringLiteral("record 10 <time> Song A.mp3")};
  EXPECT_EQ(Calls(), expected);
  for (const auto& step : steps) {
    engine_.media.streamTitleSince = step.since;
    recorder_.OnNowPlaying(QStringLiteral("Radio One"), QString::fromUtf8(step.title));
    if (*step.call) expected.push_back(QString::fromUtf8(step.call));
    EXPECT_EQ(Calls(), expected) << step.title;
  }
  engine_.position = 21;
  recorder_.Toggle();
  expected.push_back(QStringLiteral("stop recording 21"));
  EXPECT_EQ(Calls(), expected);
  EXPECT_EQ(recorder_.files().size(), 5);
  for (const QString& file : recorder_.files()) EXPECT_EQ(QFileInfo(file).path(), Folder());
  ASSERT_EQ(ends_.size(), 1);
  EXPECT_EQ(ends_[0][0].value<RecordingEnd>(), RecordingEnd::Finished);
  EXPECT_EQ(active_.size(), 2);
}

TEST_F(RecorderTest, PlaybackEndingEndsTheRecording) {
  recorder_.Start();
  recorder_.OnNowPlaying(QString(), QString());
  EXPECT_FALSE(recorder_.active());
  EXPECT_EQ(Calls(), (std::vector<QString>{QStringLiteral("record 10 <time>.mp3"),
                                           QStringLiteral("stop recording 10")}));
  ASSERT_EQ(ends_.size(), 1);
  EXPECT_EQ(ends_[0][0].value<RecordingEnd>(), RecordingEnd::Finished);
}

TEST_F(RecorderTest, AStreamOpenedAgainGoesOnInANewFile) {
  engine_.media.streamTitle = QStringLiteral("Song A");
  recorder_.Start();
  recorder_.OnPlayState(kPlayBuffering);
  recorder_.OnPlayState(kPlayPlaying);
  recorder_.OnPlayState(kPlayReconnecting);
  engine_.position = 0.5;
  recorder_.OnPlayState(kPlayPlaying);
  EXPECT_TRUE(recorder_.active());
  const std::vector<QString> calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], QStringLiteral("record 10 <time> Song A.mp3"));
  // A new file, numbered when it began within the same second as the first.
  EXPECT_TRUE(calls[1].startsWith(QStringLiteral("record 0.5 <time> Song A")))
      << calls[1].toStdString();
  ASSERT_EQ(recorder_.files().size(), 2);
  EXPECT_NE(recorder_.files()[0], recorder_.files()[1]);
}

TEST_F(RecorderTest, WhatCannotStartOrGoOnIsTold) {
  // Nothing plays.
  selection_.setNowPlaying(QString());
  recorder_.Start();
  // A station that cannot be recorded.
  selection_.setNowPlaying(QStringLiteral("Radio One"));
  engine_.recordExtension.clear();
  recorder_.Start();
  // The engine could not write: its file is not written again.
  engine_.recordExtension = QStringLiteral("mp3");
  recorder_.Start();
  engine_.recordFailed = true;
  recorder_.Tick();
  // A folder that cannot be made.
  WriteConfig(QStringLiteral("[main]\nrecorddir=") + configPath());
  recorder_.Start();
  EXPECT_FALSE(recorder_.active());
  EXPECT_EQ(Calls(), (std::vector<QString>{QStringLiteral("record 10 <time>.mp3"),
                                           QStringLiteral("stop recording")}));
  const RecordingEnd expected[] = {RecordingEnd::NothingToRecord, RecordingEnd::NothingToRecord,
                                   RecordingEnd::FolderUnwritable, RecordingEnd::FolderUnwritable};
  ASSERT_EQ(ends_.size(), static_cast<qsizetype>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(ends_[i][0].value<RecordingEnd>(), expected[i]) << i;
  }
  EXPECT_EQ(ends_[3][1].toString(), configPath() + QStringLiteral("/Quenvox/Radio One"));
}

}  // namespace
}  // namespace quenvox::test
