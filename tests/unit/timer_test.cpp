/*
 * Runs one timer through a sequence of intervals, so each step also checks what the previous one
 * left: stopping with 0 or -1 keeps the last positive interval.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

namespace quenvox {
namespace {

TEST(SetTimerIntervalTest, ZeroOrLessStopsAnythingElseRestarts) {
  QTimer timer;
  const struct {
    int ms;
    bool active;
    int interval;
  } steps[] = {{5000, true, 5000}, {0, false, 5000}, {300, true, 300}, {-1, false, 300}};
  for (const auto& step : steps) {
    SetTimerInterval(timer, step.ms);
    EXPECT_EQ(timer.isActive(), step.active) << step.ms;
    EXPECT_EQ(timer.interval(), step.interval) << step.ms;
  }
}

}  // namespace
}  // namespace quenvox
