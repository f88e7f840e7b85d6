#include "engine/position_clock.h"

#include <gtest/gtest.h>

#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(PositionClockTest, FormatsMinutesAndHours) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},      {0.999, "00:00"},  {7.5, "00:07"},    {59.99, "00:59"},    {60, "01:00"},
      {3599.9, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {36000, "10:00:00"}, {-3, "00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPosition(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
  }
}

// An answer recorded at 1000 ms of 12.0 s, asked again later.
TEST(PositionClockTest, CarriesTheAnswerForwardWhilePlayingAndHoldsItBriefly) {
  const std::optional<double> none;
  const struct {
    qint64 nowMs;
    bool playing;
    std::optional<double> length;
    std::optional<double> position;  // none: ask the player
  } cases[] = {
      {1000, true, none, 12.0},  {2500, true, none, 13.5},  // at playback's pace
      {6000, true, none, 17.0},                             // the last moment an answer is carried
      {6001, true, none, none},  {3000, true, 13.0, 13.0},  // never past the length
      {3000, true, 0.0, 14.0},                              // a length of 0 is none
      {1050, false, none, 12.0},                            // paused: held, not carried
      {1051, false, none, none}, {1500, false, none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nowMs << (c.playing ? " playing" : " held"));
    PositionClock clock;
    EXPECT_EQ(clock.estimate(c.nowMs, c.playing, c.length), none) << "nothing recorded yet";
    clock.record(12.0, 1000);
    EXPECT_EQ(clock.estimate(c.nowMs, c.playing, c.length), c.position);  // exact in binary
    clock.forget();
    EXPECT_EQ(clock.estimate(c.nowMs, c.playing, c.length), none);
  }
}

}  // namespace
}  // namespace quenvox
