/*
 * Pins the plain functions behind the balance slider, the progress slider and the status line with
 * fixed inputs and results. No engine or player object is involved, so a failure here points at
 * the formula or the text table itself.
 */
#include <gtest/gtest.h>

#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(PlaybackFormulasTest, BalanceFollowsTheHiddenSlider) {
  // The rows follow (position - 10) * 10: 0 gives -100 and 11 gives 10.
  const std::pair<int, int> cases[] = {{0, -100}, {5, -50}, {9, -10}, {10, 0},
                                       {11, 10},  {15, 50}, {20, 100}};
  for (const auto& [position, balance] : cases) {
    EXPECT_EQ(BalanceFromSlider(position), balance) << position;
  }
}

TEST(PlaybackFormulasTest, SeekTargetFromAPressOnTheProgressSlider) {
  // Plain scaling, x * 300 / 368, would give 81 for 100 and 300 for 368. The expected 79 and 312
  // show a shift, which also puts the edges outside 0 to 300.
  const std::pair<int, int> cases[] = {{100, 79}, {250, 212}, {0, -5}, {368, 312}, {184, 156}};
  for (const auto& [x, target] : cases) EXPECT_EQ(SeekTargetFromClick(x, 368, 300), target) << x;
}

TEST(StatusTextTest, OpenAndPlayStatesHaveTheirTexts) {
  EXPECT_EQ(OpenStateText(13), QStringLiteral("媒体已被打开"));
  EXPECT_EQ(OpenStateText(10), QStringLiteral("正在连接服务器上的媒体文件"));
  EXPECT_EQ(OpenStateText(21), QStringLiteral("正在打开一个未知类型的URL"));
  // Codes past either end of the table give an empty text.
  EXPECT_EQ(OpenStateText(22), QString());
  EXPECT_EQ(OpenStateText(-1), QString());
  EXPECT_EQ(PlayStateText(3), QStringLiteral("正在播放"));
  EXPECT_EQ(PlayStateText(6), QStringLiteral("正在缓冲,请稍后... "));
  EXPECT_EQ(PlayStateText(10), QStringLiteral("链接无效..."));
  EXPECT_EQ(PlayStateText(11), QStringLiteral("连接失败,尝试重新连接,请稍后..."));
  EXPECT_EQ(PlayStateText(12), QStringLiteral("无法打开声音输出设备"));
  EXPECT_EQ(PlayStateText(13), QStringLiteral("播放组件不可用,无法播放"));
  EXPECT_EQ(PlayStateText(14), QString());
}

}  // namespace
}  // namespace quenvox
