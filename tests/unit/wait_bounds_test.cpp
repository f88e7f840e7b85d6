#include "core/wait_bounds.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace quenvox::test {
namespace {

// Only a factor strictly between 0 and 1 shortens the bounds; anything else leaves them whole.
TEST(WaitBoundsTest, OnlyAFactorBelowOneShortensTheBounds) {
  const struct {
    const char* scale;  // nullptr: unset
    int bound, scaled;
  } cases[] = {
      {nullptr, 15000, 15000}, {"0.1", 15000, 1500}, {"0.4", 10, 4},         {"0.1", 10, 1},
      {"0.01", 10, 1},         {"0.1", 0, 0},        {"", 15000, 15000},     {"0", 15000, 15000},
      {"1", 15000, 15000},     {"2", 15000, 15000},  {"-0.5", 15000, 15000}, {"abc", 15000, 15000},
      {"0.5x", 15000, 15000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale ? c.scale : "(unset)");
    const ScopedEnv scale("QUENVOX_TEST_TIME_SCALE", c.scale);
    if (!c.scale) qunsetenv("QUENVOX_TEST_TIME_SCALE");
    EXPECT_EQ(ScaledWaitBound(c.bound), c.scaled);
  }
}

}  // namespace
}  // namespace quenvox::test
