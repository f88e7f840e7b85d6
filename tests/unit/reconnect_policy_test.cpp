#include "engine/reconnect_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quenvox {
namespace {

EngineOptions Options(int attempts, int firstMs, int maxMs, int steadyMs) {
  EngineOptions options;
  options.reconnectAttempts = attempts;
  options.reconnectFirstDelayMs = firstMs;
  options.reconnectMaxDelayMs = maxMs;
  options.steadyPlayMs = steadyMs;
  return options;
}

// Every delay the policy grants until it gives up.
std::vector<int> DelaysUntilGivenUp(ReconnectPolicy& policy) {
  std::vector<int> delays;
  while (const std::optional<int> delay = policy.nextDelayMs()) delays.push_back(*delay);
  return delays;
}

TEST(ReconnectPolicyTest, DelaysDoubleUpToTheMaximumUntilTheAttemptsRunOut) {
  const struct {
    int attempts, firstMs, maxMs;
    std::vector<int> delays;
  } cases[] = {
      {5, 500, 8000, {500, 1000, 2000, 4000, 8000}},  // the program's defaults
      {7, 500, 3000, {500, 1000, 2000, 3000, 3000, 3000, 3000}},
      {3, 5000, 2000, {5000, 2000, 2000}},  // a first delay above the maximum
      {2, 0, 1000, {0, 0}},
      {3, -10, -10, {0, 0, 0}},  // negative delays count as none
      {0, 500, 8000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attempts << " " << c.firstMs << " " << c.maxMs);
    ReconnectPolicy policy(Options(c.attempts, c.firstMs, c.maxMs, 10000));
    EXPECT_EQ(policy.enabled(), c.attempts > 0);
    EXPECT_EQ(DelaysUntilGivenUp(policy), c.delays);
    EXPECT_EQ(policy.attemptsMade(), c.attempts);
    EXPECT_EQ(policy.nextDelayMs(), std::nullopt) << "given up stays given up";
  }
}

// A drop after steady play gives every attempt and the first delay back; a drop sooner does not,
// so a station that drops soon after every start is given up once its attempts are used.
TEST(ReconnectPolicyTest, OnlySteadyPlayGivesTheAttemptsBack) {
  struct Drop {
    qint64 playedMs;
    bool attemptLeft;
    std::optional<int> delay;
  };
  const struct {
    const char* name;
    std::vector<Drop> drops;
  } cases[] = {
      {"dropping soon after every start",
       {{1000, true, 100}, {1000, true, 200}, {1000, false, std::nullopt}}},
      {"steady play before every drop", {{3000, true, 100}, {3000, true, 100}, {3000, true, 100}}},
      {"exactly the steady time counts", {{1000, true, 100}, {2000, true, 100}}},
      {"a steady drop after short ones",
       {{0, true, 100}, {1999, true, 200}, {2000, true, 100}, {5, true, 200}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReconnectPolicy policy(Options(2, 100, 1000, 2000));
    for (const Drop& drop : c.drops) {
      SCOPED_TRACE(drop.playedMs);
      EXPECT_EQ(policy.dropped(drop.playedMs), drop.attemptLeft);
      EXPECT_EQ(policy.nextDelayMs(), drop.delay);
    }
  }
}

TEST(ReconnectPolicyTest, ResetStartsAfresh) {
  ReconnectPolicy policy(Options(3, 100, 1000, 2000));
  ASSERT_EQ(DelaysUntilGivenUp(policy), (std::vector<int>{100, 200, 400}));
  EXPECT_FALSE(policy.dropped(10));
  policy.reset();
  EXPECT_EQ(policy.attemptsMade(), 0);
  EXPECT_TRUE(policy.dropped(10));
  EXPECT_EQ(DelaysUntilGivenUp(policy), (std::vector<int>{100, 200, 400}));
}

}  // namespace
}  // namespace quenvox
