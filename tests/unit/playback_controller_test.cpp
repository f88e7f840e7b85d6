/*
 * Sends requests to PlaybackController and checks what reaches the engine, the config and the
 * status. The rig's engine logs its calls as text, such as "play" or "seek 79", and a test raises
 * play states on it by hand to stand for what playback would report. The item's length is set
 * before the state is raised, because the controller's answer to pause and seek depends on it.
 * Tests clear the call log where an earlier open would hide the result.
 */
#include <QSignalSpy>

#include "support/playback_rig.h"

namespace quenvox::test {
namespace {

class PlaybackControllerTest : public PlaybackRig {
 protected:
  // This config has no history and no folder, so an empty string read from those keys means that
  // nothing was recorded.
  void SetUp() override {
    PlaybackRig::SetUp();
    Write(QStringLiteral("config.ini"),
          QStringLiteral("[Main]\nSoftName=Quenvox\nvol=60\nfilter=媒体 (*.mp3)"));
  }
  // Slot 1 is the newest address and slot 5 the oldest.
  QString history(int n) { return config().ReadText(keys::kNotelist, QString::number(n)); }
  QString makeFile(const QString& name) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return f.fileName();
  }
  // Searches the whole log, so calls made by an earlier open must be cleared first or they count
  // too.
  bool played() const {
    return std::find(engine_.calls.begin(), engine_.calls.end(), QStringLiteral("play")) !=
           engine_.calls.end();
  }
};

TEST_F(PlaybackControllerTest, OpeningRecordsTheFiveNewestAddresses) {
  for (int i = 1; i <= 6; ++i) playback_.OpenMedia(QStringLiteral("http://radio/%1").arg(i));
  // After six opens slot 1 holds radio/6 and slot 5 holds radio/2; radio/1 has dropped out.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(history(n), QStringLiteral("http://radio/%1").arg(7 - n));
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://radio/6"));
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("play"));
}

TEST_F(PlaybackControllerTest, ExistingLocalFilePlaysAndRemembersItsFolder) {
  const QString file = makeFile(QStringLiteral("a.mp3"));
  EXPECT_TRUE(playback_.OpenMedia(file));
  EXPECT_TRUE(playback_.OpenMedia(file));
  EXPECT_EQ(history(1), file);
  // Opening the same file twice fills two slots: the history does not merge duplicates.
  EXPECT_EQ(history(2), file);
  EXPECT_EQ(config().ReadText(keys::kOpenlist), dir_.path());
  EXPECT_EQ(engine_.URL(), file);
}

// A local path is a local path even where its name holds "://": it starts once.
TEST_F(PlaybackControllerTest, ALocalFileWithASchemeLikeNameStartsOnce) {
  // A folder really named "http:" is made, with a.mp3 in it.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("http:")));
  makeFile(QStringLiteral("http:/a.mp3"));
  // Repeated slashes count as one in a path, so this reaches the file just made although its text
  // looks like an address.
  const QString file = dir_.path() + QStringLiteral("/http://a.mp3");
  EXPECT_TRUE(playback_.OpenMedia(file));
  EXPECT_EQ(std::count(engine_.calls.begin(), engine_.calls.end(), QStringLiteral("play")), 1);
  EXPECT_EQ(history(1), file);
  // Were the name handled both as a path and as an address, a second entry would stand here.
  EXPECT_EQ(history(2), QString());
  EXPECT_EQ(engine_.URL(), file);
}

TEST_F(PlaybackControllerTest, MissingFileIsReportedAndChangesNothing) {
  QSignalSpy missing(&playback_, &PlaybackController::fileMissing);
  playback_.OpenMedia(QStringLiteral("http://radio/1"));
  // The open above was needed to put something in the history; its play must not be taken for one
  // of the missing file.
  engine_.calls.clear();
  const QString gone = path(QStringLiteral("gone.mp3"));
  EXPECT_FALSE(playback_.OpenMedia(gone));
  ASSERT_EQ(missing.size(), 1);
  EXPECT_EQ(missing[0].at(0).toString(), gone);
  EXPECT_EQ(history(1), QStringLiteral("http://radio/1"));
  EXPECT_EQ(history(2), QString());
  EXPECT_EQ(config().ReadText(keys::kOpenlist), QString());
  EXPECT_FALSE(played());
}

TEST_F(PlaybackControllerTest, BareNameStartsNothingAndSaysNothing) {
  QSignalSpy missing(&playback_, &PlaybackController::fileMissing);
  EXPECT_FALSE(playback_.OpenMedia(QStringLiteral("a.mp3")));
  EXPECT_TRUE(missing.isEmpty());
  EXPECT_EQ(status_.statusLine(), QString());
  EXPECT_EQ(history(1), QString());
  EXPECT_FALSE(played());
}

// Addresses no station has: shown as links that cannot be opened, never given to the engine.
TEST_F(PlaybackControllerTest, EmptyScriptDataAndOverlongAddressesAreRefused) {
  // A local file is accepted as a plain path but not in its file: form. The last address is 9013
  // characters long.
  const QString addresses[] = {QString(), QStringLiteral("javascript:alert(1)"),
                               QStringLiteral("data:audio/mpeg;base64,AAAA"),
                               QStringLiteral("file:///etc/passwd"),
                               QStringLiteral("http://radio/") + QString(9000, u'a')};
  for (const QString& address : addresses) {
    // Shortened so that a failure does not print the 9000 letters.
    SCOPED_TRACE(address.left(30).toStdString());
    // Made anew for each address, so that exactly one line is expected per refusal.
    QSignalSpy lines(&status_, &PlayerStatus::statusLineChanged);
    engine_.calls.clear();
    EXPECT_FALSE(playback_.OpenMedia(address));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].at(0).toString(), QStringLiteral(" 链接无效..."));
    EXPECT_TRUE(engine_.calls.empty());
    EXPECT_EQ(history(1), QString());
  }
}

TEST_F(PlaybackControllerTest, DroppedFilesStartWithoutChecks) {
  QSignalSpy missing(&playback_, &PlaybackController::fileMissing);
  const QString gone = path(QStringLiteral("gone.mp3"));
  playback_.PlayDroppedFile(gone);
  EXPECT_EQ(engine_.URL(), gone);
  // The file does not exist, yet it is recorded and started, where OpenMedia would have reported
  // it missing.
  EXPECT_EQ(history(1), gone);
  EXPECT_TRUE(missing.isEmpty());
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("play"));
}

TEST_F(PlaybackControllerTest, VolumeMuteAndBalanceReachTheEngine) {
  QSignalSpy volumes(&playback_, &PlaybackController::volumeChanged);
  QSignalSpy mutes(&playback_, &PlaybackController::mutedChanged);
  QSignalSpy balances(&playback_, &PlaybackController::balancePositionChanged);
  playback_.SetVolume(35);
  EXPECT_EQ(engine_.volume(), 35);
  EXPECT_EQ(config().ReadInt(keys::kVol), 35);
  EXPECT_EQ(volumes.takeLast().at(0).toInt(), 35);

  playback_.ToggleMute();
  EXPECT_TRUE(playback_.muted());
  EXPECT_TRUE(mutes.takeLast().at(0).toBool());
  EXPECT_EQ(engine_.volume(), 0);
  // Muting sets the engine to 0 but leaves the saved volume alone.
  EXPECT_EQ(config().ReadInt(keys::kVol), 35);
  // Muted stays muted through every open: the picture says what the speaker does.
  playback_.OpenMedia(QStringLiteral("http://radio/y"));
  EXPECT_EQ(engine_.volume(), 0);
  EXPECT_TRUE(playback_.muted());
  // A new volume brings the sound back, and says so.
  playback_.SetVolume(40);
  EXPECT_EQ(engine_.volume(), 40);
  EXPECT_FALSE(playback_.muted());
  EXPECT_FALSE(mutes.takeLast().at(0).toBool());
  // The first call mutes and the second restores, so the 40 must be remembered apart from the
  // engine's own volume, which is 0 in between.
  playback_.ToggleMute();
  playback_.ToggleMute();
  EXPECT_EQ(engine_.volume(), 40);

  // The slider's centre is 10 and each step is worth 10, so 15 gives (15 - 10) * 10 = 50.
  playback_.SetBalancePosition(15);
  EXPECT_EQ(engine_.balance(), 50);
  playback_.OpenMedia(QStringLiteral("http://radio/x"));  // every open centres the balance
  EXPECT_EQ(engine_.balance(), 0);
  EXPECT_EQ(playback_.balancePosition(), 10);
  EXPECT_EQ(balances.takeLast().at(0).toInt(), 10);
}

TEST_F(PlaybackControllerTest, APressOnTheProgressSliderSeeksWhileItTakesClicks) {
  QSignalSpy value(&status_, &PlayerStatus::progressValueChanged);
  engine_.media.length = 300;
  engine_.setPlayState(kPlayPlaying);
  playback_.SeekFromClick(100, 368);
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("seek 79"));
  // The slider moves with the press itself; no clock tick has been run.
  EXPECT_EQ(value.takeLast().at(0).toInt(), 79);
  playback_.SeekFromClick(250, 368);
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("seek 212"));

  engine_.media.length.reset();  // a live stream
  // Playing is raised again after the length is removed, so that the status takes the item for a
  // live stream. With no length there is no target to work out and the press is dropped.
  engine_.setPlayState(kPlayPlaying);
  engine_.calls.clear();
  playback_.SeekFromClick(100, 368);
  EXPECT_TRUE(engine_.calls.empty());
}

TEST_F(PlaybackControllerTest, PlayPauseDependsOnTheItemHavingALength) {
  playback_.OpenMedia(QStringLiteral("http://radio/live"));
  engine_.media.length.reset();
  engine_.setPlayState(kPlayPlaying);
  engine_.calls.clear();
  playback_.TogglePlayPause();  // a live stream does not pause
  EXPECT_TRUE(engine_.calls.empty());

  engine_.media.length = 245.6;
  engine_.setPlayState(kPlayPlaying);
  // Checked first, as otherwise finding the clock stopped after the pause would prove nothing.
  ASSERT_TRUE(status_.realTimeClock().isActive());
  playback_.TogglePlayPause();
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("pause"));
  // The fraction of 245.6 is cut off, not rounded up to 246.
  EXPECT_EQ(status_.mediaDuration(), 245);
  EXPECT_FALSE(status_.realTimeClock().isActive());
  // The toggle goes by the state the engine reports, so paused has to be raised before the next
  // call can play.
  engine_.setPlayState(kPlayPaused);
  playback_.TogglePlayPause();
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("play"));

  QSignalSpy value(&status_, &PlayerStatus::progressValueChanged);
  playback_.StopPlayback();
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("stop"));
  EXPECT_EQ(value.takeLast().at(0).toInt(), 0);
}

TEST_F(PlaybackControllerTest, FullScreenTogglesEntersAndLeaves) {
  playback_.ToggleFullScreen();
  EXPECT_TRUE(engine_.fullScreen());
  playback_.ToggleFullScreen();
  EXPECT_FALSE(engine_.fullScreen());
  // Leaving when not in full screen must do nothing, where a toggle would enter it.
  playback_.LeaveFullScreen();
  EXPECT_FALSE(engine_.fullScreen());
  playback_.EnterFullScreen();
  EXPECT_TRUE(engine_.fullScreen());
  playback_.LeaveFullScreen();
  EXPECT_FALSE(engine_.fullScreen());
}

}  // namespace
}  // namespace quenvox::test
