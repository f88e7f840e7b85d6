// Recording on the libmpv engine: a loopback station whose titles change every few seconds,
// recorded by the recorder into a temporary music folder, and each file checked with ffprobe.
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "core/app_paths.h"
#include "core/text.h"
#include "engine_harness.h"
#include "playback/recorder.h"
#include "stations/station_selection.h"
#include "support/full_disk.h"
#include "support/gbk_file.h"
#include "support/http_wait.h"

namespace quenvox::test {
namespace {

constexpr double kTitleSeconds = 3;  // each title's time on air
const QString kStation = QStringLiteral("Test Radio");

// What ffprobe reads of a file: its format's length in seconds and its first stream's codec;
// a length of -1 when it cannot read the file.
struct Probe {
  double seconds = -1;
  QString codec;
};

Probe ProbeFile(const QString& path) {
  QProcess ffprobe;
  ffprobe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_entries", "format=duration:stream=codec_name", "-of",
                 "default=noprint_wrappers=1", path});
  if (!ffprobe.waitForFinished(20000) || ffprobe.exitCode() != 0) return {};
  Probe probe;
  for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split(u'\n')) {
    if (line.startsWith(QStringLiteral("duration="))) probe.seconds = line.mid(9).toDouble();
    if (line.startsWith(QStringLiteral("codec_name=")) && probe.codec.isEmpty()) {
      probe.codec = line.mid(11);
    }
  }
  return probe;
}

// The length of the MPEG-1 Layer III frame whose header starts at `at`, or 0.
int FrameLength(const QByteArray& data, qsizetype at) {
  static const int kKbits[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kRates[] = {44100, 48000, 32000};
  if (at + 4 > data.size()) return 0;
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data[at + i]); };
  const int kbits = byte(2) >> 4;
  const int rate = (byte(2) >> 2) & 3;
  if (byte(0) != 0xff || (byte(1) & 0xfe) != 0xfa || kbits == 0 || kbits == 15 || rate == 3) {
    return 0;
  }
  return 144 * kKbits[kbits] * 1000 / kRates[rate] + ((byte(2) >> 1) & 1);
}

// The loopback station sends the frames of its 10 s tone over and over, from the first on; each
// frame differs from the others. Where in that cycle a recorded file begins: the index of its
// first frame of the tone (the muxer writes a tag and a header frame of its own before it).
std::optional<int> FirstToneFrame(const QString& path, const QHash<QByteArray, int>& toneFrames) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray data = file.readAll();
  for (qsizetype at = 0; at + 4 <= data.size();) {
    const int length = FrameLength(data, at);
    if (length == 0) {
      ++at;
      continue;
    }
    if (const auto found = toneFrames.constFind(data.mid(at, length)); found != toneFrames.cend()) {
      return *found;
    }
    at += length;
  }
  return std::nullopt;
}

class RecordingTest : public EngineTestBase {
 protected:
  void SetUp() override {
    EngineTestBase::SetUp();
    ASSERT_TRUE(programDir_.isValid() && music_.isValid());
    SetProgramDirectory(programDir_.path());
    BuildAppPaths();
    UseRecordFolder(music_.path());
    engine_.reset(QuenvoxCreateEngine(testEngineOptions()));
    selection_.setNowPlaying(kStation);
    recorder_ = std::make_unique<Recorder>(*engine_, selection_);
    ends_ = std::make_unique<QSignalSpy>(recorder_.get(), &Recorder::ended);
    // The player status tells the recorder what plays as it polls the engine.
    QObject::connect(&titles_, &QTimer::timeout, recorder_.get(), [this] {
      if (engine_->playState() != kPlayPlaying) return;
      recorder_->OnNowPlaying(kStation, CleanTitle(engine_->currentMedia().streamTitle));
    });
    titles_.start(100);
  }
  void TearDown() override {
    titles_.stop();
    recorder_.reset();
    engine_.reset();
    SetProgramDirectory(QString());
    ClearAppPaths();
  }

  void UseRecordFolder(const QString& folder) {
    WriteGbkFile(programDir_.filePath(QStringLiteral("config.ini")),
                 QStringLiteral("[main]\nrecorddir=") + folder);
  }
  QString StationFolder() const { return music_.filePath(QStringLiteral("Quenvox/Test Radio")); }

  // Plays the station with titles "Song A", "Song B", "Song C" in turn and waits for "Song A".
  void PlayTitledStation() {
    engine_->setURL(url(QStringLiteral("/stream.mp3?title=Song%20A&title=Song%20B&title=Song%20C"
                                       "&titleevery=%1")
                            .arg(kTitleSeconds)));
    ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
    ASSERT_TRUE(waitFor([&] { return engine_->currentMedia().streamTitle == "Song A"; }));
    QTest::qWait(300);  // the recorder has heard of it
  }
  bool WaitForFiles(qsizetype count) {
    return waitFor([&] { return recorder_->files().size() >= count; },
                   static_cast<int>(count * kTitleSeconds * 1000 + 10000));
  }
  // Playback goes on: the position moves on while playing.
  void ExpectPlaybackGoesOn() {
    const double before = engine_->currentPosition();
    QTest::qWait(1200);
    EXPECT_EQ(engine_->playState(), kPlayPlaying);
    EXPECT_GT(engine_->currentPosition(), before + 0.5);
  }
  RecordingEnd LastEnd() const { return ends_->last().at(0).value<RecordingEnd>(); }

  QTemporaryDir programDir_;
  QTemporaryDir music_;
  std::unique_ptr<MediaEngine> engine_;
  StationSelection selection_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<QSignalSpy> ends_;
  QTimer titles_;
};

// One file per song, named for its title, each beginning where its title began to be heard and
// as long as its title was on air: the first and the last hold what was heard of theirs.
TEST_F(RecordingTest, OneFilePerSongAsLongAsItsTitleWasOnAir) {
  const std::optional<QByteArray> tone = GetAndWait(QUrl(url(QStringLiteral("/media/tone.mp3"))));
  ASSERT_TRUE(tone);
  QHash<QByteArray, int> toneFrames;
  for (qsizetype at = 0; FrameLength(*tone, at) > 0; at += FrameLength(*tone, at)) {
    toneFrames.insert(tone->mid(at, FrameLength(*tone, at)), static_cast<int>(toneFrames.size()));
  }
  ASSERT_GT(toneFrames.size(), 300);
  PlayTitledStation();
  recorder_->Start();
  ASSERT_TRUE(recorder_->active());
  ASSERT_TRUE(WaitForFiles(5));
  QTest::qWait(1000);
  recorder_->Stop();
  QTest::qWait(500);  // mpv writes the last file on its own thread
  const QStringList files = recorder_->files();
  ASSERT_GE(files.size(), 5);
  EXPECT_EQ(QDir(StationFolder()).entryList(QDir::Files).size(), files.size());
  const char* titles[] = {"Song A", "Song B", "Song C"};
  for (qsizetype i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    const QString name = QFileInfo(files[i]).fileName();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d %1\\.mp3$")
                               .arg(QString::fromUtf8(titles[i % 3])))
            .match(name)
            .hasMatch());
    const Probe probe = ProbeFile(files[i]);
    EXPECT_EQ(probe.codec, QStringLiteral("mp3"));
    EXPECT_GT(probe.seconds, 0.3);
    const bool whole = i > 0 && i < files.size() - 1;
    if (whole) {
      EXPECT_NEAR(probe.seconds, kTitleSeconds, 1.0);
      // Song i (from 0, the first "Song A") goes on air after 1 + 3 i seconds of the stream (its
      // first title comes after one second of audio); the cycle of the tone is its frames.
      constexpr double kFrameSeconds = 1152.0 / 44100;
      const double cycle = toneFrames.size() * kFrameSeconds;
      const std::optional<int> first = FirstToneFrame(files[i], toneFrames);
      ASSERT_TRUE(first);
      const double offset =
          std::fmod(*first * kFrameSeconds - (1 + kTitleSeconds * i) + 2 * cycle, cycle);
      EXPECT_LT(std::min(offset, cycle - offset), 0.3) << "begins " << offset << " s off";
    } else {
      EXPECT_LT(probe.seconds, kTitleSeconds + 1.0);
    }
  }
  ExpectPlaybackGoesOn();
}

// Television over HLS is written as it comes, MPEG-TS in a .ts file, one file for the recording.
TEST_F(RecordingTest, HlsIsWrittenAsTransportStream) {
  engine_->setURL(url(QStringLiteral("/hls-live/index.m3u8")));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  QTest::qWait(300);
  recorder_->Start();
  ASSERT_TRUE(recorder_->active());
  QTest::qWait(5000);
  recorder_->Stop();
  QTest::qWait(500);
  ASSERT_EQ(recorder_->files().size(), 1);
  EXPECT_TRUE(recorder_->files()[0].endsWith(QStringLiteral(".ts")));
  const Probe probe = ProbeFile(recorder_->files()[0]);
  EXPECT_EQ(probe.codec, QStringLiteral("aac"));
  // Written a segment (2 s) at a time: at least one whole segment of the five seconds.
  EXPECT_GT(probe.seconds, 1.9);
}

// A full disk stops the recording, told, before the engine's writes fail; what was written stays
// and playback goes on.
TEST_F(RecordingTest, FullDiskStopsTheRecordingAndKeepsWhatWasWritten) {
  QDir(music_.path()).mkpath(QStringLiteral("disk"));
  const QString disk = music_.filePath(QStringLiteral("disk"));
  FullDisk full(disk, "8m");
  if (!full.mounted()) GTEST_SKIP() << "needs root to mount a small file system";
  UseRecordFolder(disk);
  PlayTitledStation();
  recorder_->Start();
  ASSERT_TRUE(recorder_->active());
  ASSERT_TRUE(WaitForFiles(2));  // the first file is finished
  QTest::qWait(300);
  full.Fill();
  ASSERT_TRUE(waitFor([&] { return !recorder_->active(); }, 5000));
  EXPECT_EQ(LastEnd(), RecordingEnd::DiskFull);
  EXPECT_EQ(ends_->last().at(1).toString(), disk + QStringLiteral("/Quenvox/Test Radio"));
  const Probe first = ProbeFile(recorder_->files()[0]);
  EXPECT_EQ(first.codec, QStringLiteral("mp3"));
  EXPECT_GT(first.seconds, 0.3);
  ExpectPlaybackGoesOn();
}

// A folder that can no longer be written (here it went, and a file stands in its place) stops
// the recording at the next file; playback goes on.
TEST_F(RecordingTest, UnwritableFolderStopsTheRecording) {
  PlayTitledStation();
  recorder_->Start();
  ASSERT_TRUE(recorder_->active());
  // The engine may be writing a file into it meanwhile.
  ASSERT_TRUE(waitFor([&] { return QDir(StationFolder()).removeRecursively(); }));
  WriteGbkFile(StationFolder(), QStringLiteral("not a folder"));
  ASSERT_TRUE(waitFor([&] { return !recorder_->active(); },
                      static_cast<int>(2 * kTitleSeconds * 1000 + 5000)));
  EXPECT_EQ(LastEnd(), RecordingEnd::FolderUnwritable);
  ExpectPlaybackGoesOn();
}

}  // namespace
}  // namespace quenvox::test
