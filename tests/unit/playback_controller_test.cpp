#include <QSignalSpy>

#include "support/playback_rig.h"

namespace quenvox::test {
namespace {

class PlaybackControllerTest : public PlaybackRig {
 protected:
  void SetUp() override {
    PlaybackRig::SetUp();
    Write(QStringLiteral("config.ini"),
          QStringLiteral("[Main]\nSoftName=Quenvox\nvol=60\nfilter=媒体 (*.mp3)"));
  }
  QString history(int n) { return config().ReadText(keys::kNotelist, QString::number(n)); }
  QString makeFile(const QString& name) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return f.fileName();
  }
  bool played() const {
    return std::find(engine_.calls.begin(), engine_.calls.end(), QStringLiteral("play")) !=
           engine_.calls.end();
  }
};

TEST_F(PlaybackControllerTest, OpeningRecordsTheFiveNewestAddresses) {
  for (int i = 1; i <= 6; ++i) playback_.OpenMedia(QStringLiteral("http://radio/%1").arg(i));
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(history(n), QStringLiteral("http://radio/%1").arg(7 - n));
  EXPECT_EQ(engine_.URL(), QStringLiteral("http://radio/6"));
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("play"));
}

TEST_F(PlaybackControllerTest, ExistingLocalFilePlaysAndRemembersItsFolder) {
  const QString file = makeFile(QStringLiteral("a.mp3"));
  playback_.OpenMedia(file);
  playback_.OpenMedia(file);
  EXPECT_EQ(history(1), file);
  EXPECT_EQ(history(2), file);
  EXPECT_EQ(config().ReadText(keys::kOpenlist), dir_.path());
  EXPECT_EQ(engine_.URL(), file);
}

TEST_F(PlaybackControllerTest, MissingFileShowsTheMessageAndChangesNothing) {
  playback_.OpenMedia(QStringLiteral("http://radio/1"));
  engine_.calls.clear();
  playback_.OpenMedia(path(QStringLiteral("gone.mp3")));
  ASSERT_EQ(prompts_.records.size(), 1u);
  EXPECT_EQ(prompts_.records[0].text,
            QStringLiteral("对不起，您要播放的媒体文件不存在！请重新打开或指定地址！"));
  EXPECT_EQ(prompts_.records[0].title, QStringLiteral("Quenvox"));
  EXPECT_EQ(prompts_.records[0].icon, PromptIcon::Information);
  EXPECT_EQ(history(1), QStringLiteral("http://radio/1"));
  EXPECT_EQ(history(2), QString());
  EXPECT_EQ(config().ReadText(keys::kOpenlist), QString());
  EXPECT_FALSE(played());
}

TEST_F(PlaybackControllerTest, BareNameStartsNothing) {
  playback_.OpenMedia(QStringLiteral("a.mp3"));
  EXPECT_TRUE(prompts_.records.empty());
  EXPECT_EQ(history(1), QString());
  EXPECT_FALSE(played());
}

// Addresses no station has: shown as links that cannot be opened, never given to the engine.
TEST_F(PlaybackControllerTest, ScriptAndDataAddressesAndOverlongOnesAreRefused) {
  const QString addresses[] = {QStringLiteral("javascript:alert(1)"),
                               QStringLiteral("data:audio/mpeg;base64,AAAA"),
                               QStringLiteral("http://radio/") + QString(9000, u'a')};
  for (const QString& address : addresses) {
    SCOPED_TRACE(address.left(30).toStdString());
    engine_.calls.clear();
    playback_.OpenMedia(address);
    EXPECT_EQ(status_.statusLine(), QStringLiteral(" 链接无效..."));
    EXPECT_TRUE(engine_.calls.empty());
    EXPECT_EQ(history(1), QString());
  }
}

TEST_F(PlaybackControllerTest, OpenDialogGetsFilterAndFolderAndItsChoicePlays) {
  config().WriteText(keys::kOpenlist, dir_.path());
  playback_.OpenMedia(QString());  // cancelled
  EXPECT_EQ(history(1), QString());
  EXPECT_FALSE(played());
  const QString file = makeFile(QStringLiteral("b.mp3"));
  prompts_.files.push_back(file);
  playback_.OpenMedia(QString());
  ASSERT_EQ(prompts_.records.size(), 2u);
  EXPECT_EQ(prompts_.records[1].kind, PromptRecord::OpenFile);
  EXPECT_EQ(prompts_.records[1].filter, QStringLiteral("媒体 (*.mp3)"));
  EXPECT_EQ(prompts_.records[1].directory, dir_.path());
  EXPECT_EQ(history(1), file);
  EXPECT_EQ(engine_.URL(), file);
}

TEST_F(PlaybackControllerTest, DroppedFilesStartWithoutChecks) {
  const QString gone = path(QStringLiteral("gone.mp3"));
  playback_.PlayDroppedFile(gone);
  EXPECT_EQ(engine_.URL(), gone);
  EXPECT_EQ(history(1), gone);
  EXPECT_TRUE(prompts_.records.empty());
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
  EXPECT_EQ(config().ReadInt(keys::kVol), 35);
  // The slider still drives the engine while the label shows muted.
  playback_.SetVolume(40);
  EXPECT_EQ(engine_.volume(), 40);
  playback_.ToggleMute();
  EXPECT_FALSE(mutes.takeLast().at(0).toBool());
  EXPECT_EQ(engine_.volume(), 40);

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
  EXPECT_EQ(value.takeLast().at(0).toInt(), 79);
  playback_.SeekFromClick(250, 368);
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("seek 212"));

  engine_.media.length.reset();  // a live stream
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
  ASSERT_TRUE(status_.realTimeClock().isActive());
  playback_.TogglePlayPause();
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("pause"));
  EXPECT_EQ(status_.mediaDuration(), 245);
  EXPECT_FALSE(status_.realTimeClock().isActive());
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
  playback_.LeaveFullScreen();
  EXPECT_FALSE(engine_.fullScreen());
  playback_.EnterFullScreen();
  EXPECT_TRUE(engine_.fullScreen());
  playback_.LeaveFullScreen();
  EXPECT_FALSE(engine_.fullScreen());
}

}  // namespace
}  // namespace quenvox::test
