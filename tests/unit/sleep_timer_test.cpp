#include <gtest/gtest.h>

#include <QSignalSpy>

#include "playback/sleep_timer.h"
#include "support/playback_rig.h"
#include "support/print_qt.h"

namespace quenvox::test {
namespace {

TEST(SleepTimerTest, FadeShareAndTimeLeft) {
  const std::pair<qint64, double> shares[] = {{600'000, 1.0}, {30'000, 1.0}, {15'000, 0.5},
                                              {3'000, 0.1},   {0, 0.0},      {-5, 0.0}};
  for (const auto& [remaining, share] : shares) {
    EXPECT_DOUBLE_EQ(FadeShare(remaining), share) << remaining;
  }
  const std::pair<qint64, const char*> texts[] = {{90 * 60'000, "1:30:00"},
                                                  {3'600'000, "1:00:00"},
                                                  {3'599'001, "1:00:00"},
                                                  {3'599'000, "59:59"},
                                                  {61'000, "1:01"},
                                                  {1, "0:01"},
                                                  {0, "0:00"}};
  for (const auto& [remaining, text] : texts) {
    EXPECT_EQ(SleepRemainingText(remaining), QString::fromLatin1(text)) << remaining;
  }
}

class SleepTimerClockTest : public ::testing::Test {
 protected:
  qint64 now_ = 1'000'000;
  SleepTimer timer_{[this] { return now_; }};
  QSignalSpy shares_{&timer_, &SleepTimer::volumeShareChanged};
  QSignalSpy texts_{&timer_, &SleepTimer::remainingChanged};
  QSignalSpy expired_{&timer_, &SleepTimer::expired};

  void Advance(qint64 ms) {
    now_ += ms;
    timer_.Tick();
  }
  double LastShare() const { return shares_.isEmpty() ? 1.0 : shares_.last().at(0).toDouble(); }
  QString LastText() const { return texts_.isEmpty() ? QString() : texts_.last().at(0).toString(); }
};

TEST_F(SleepTimerClockTest, FadesOverTheLastHalfMinuteThenExpiresAtFullVolume) {
  timer_.Start(1);
  EXPECT_EQ(LastText(), QStringLiteral("1:00"));
  Advance(29'000);
  EXPECT_TRUE(shares_.isEmpty());
  Advance(16'000);
  EXPECT_DOUBLE_EQ(LastShare(), 0.5);
  EXPECT_EQ(LastText(), QStringLiteral("0:15"));
  Advance(15'000);
  EXPECT_EQ(expired_.size(), 1);
  EXPECT_DOUBLE_EQ(LastShare(), 1.0);  // the stop is heard at the user's volume once more
  EXPECT_EQ(LastText(), QString());
  EXPECT_FALSE(timer_.active());
  Advance(60'000);
  EXPECT_EQ(expired_.size(), 1);
}

// A cancel during the fade gives the volume back at once; a new start counts anew; minutes
// outside 1..720 change nothing; a clock that jumps past the end expires at once.
TEST_F(SleepTimerClockTest, CancelRestartAndJumps) {
  timer_.Start(1);
  Advance(50'000);
  ASSERT_LT(LastShare(), 1.0);
  timer_.Cancel();
  EXPECT_DOUBLE_EQ(LastShare(), 1.0);
  EXPECT_EQ(LastText(), QString());
  for (int minutes : {0, -5, 721}) {
    timer_.Start(minutes);
    EXPECT_FALSE(timer_.active()) << minutes;
  }
  timer_.Start(720);
  EXPECT_EQ(LastText(), QStringLiteral("12:00:00"));
  timer_.Start(15);
  EXPECT_EQ(timer_.remainingMs(), 15 * 60'000);
  Advance(3 * 3'600'000);
  EXPECT_EQ(expired_.size(), 1);
}

// The fade moves the engine's volume only: the slider's value and main/vol stay.
class SleepFadeVolumeTest : public PlaybackRig {};

TEST_F(SleepFadeVolumeTest, TheFadeLeavesTheUsersVolume) {
  playback_.SetVolume(80);
  playback_.SetVolumeShare(0.25);
  EXPECT_EQ(engine_.volume(), 20);
  EXPECT_EQ(Config().ReadInt(keys::kVol), 80);
  EXPECT_EQ(playback_.volume(), 80);
  playback_.SetVolume(40);  // the user moves the slider during the fade
  EXPECT_EQ(engine_.volume(), 10);
  playback_.SetVolumeShare(1.0);
  EXPECT_EQ(engine_.volume(), 40);
}

}  // namespace
}  // namespace quenvox::test
