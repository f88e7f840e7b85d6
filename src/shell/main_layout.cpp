/*
 * Computes the main window's control rectangles from the client size alone: the video takes the
 * height left over, and each row below starts from that height.
 */
#include "shell/main_layout.h"

#include <algorithm>

namespace quenvox {
namespace {

// Design sizes of the controls the layout stacks under the video area.
constexpr int kVideoTop = 24;
constexpr int kStatusHeight = 16;
constexpr int kTimeWidth = 48;
constexpr int kProgressHeight = 24;
constexpr int kGroupLeft = 3;
constexpr int kGroupWidth = 349;
constexpr int kGroupHeight = 47;
constexpr int kDividerHeight = 1;
constexpr int kToggleWidth = 16;
constexpr int kToggleHeight = 47;

}  // namespace

MainLayout ComputeMainLayout(int cw, int ch) {
  MainLayout l;
  // The 30 covers the 24 above the video, the 1-pixel gap above the group and 5 left at the
  // bottom: ch 280 gives video height 162, status top 187 and a group from 228 to 275.
  const int videoHeight =
      std::max(0, ch - (kStatusHeight + kProgressHeight + kGroupHeight + kDividerHeight) - 30);
  l.video = QRect(0, kVideoTop, cw, videoHeight);
  l.divider = QRect(0, l.video.top() + videoHeight, cw, kDividerHeight);
  const int statusTop = videoHeight + kDividerHeight + kVideoTop;
  l.status = QRect(0, statusTop, cw - kTimeWidth, kStatusHeight);
  l.time = QRect(cw - kTimeWidth, statusTop, kTimeWidth, kStatusHeight);
  l.progress = QRect(0, statusTop + kStatusHeight, cw - 8, kProgressHeight);
  const int groupTop = l.progress.top() + kProgressHeight + 1;
  l.group = QRect(kGroupLeft, groupTop, kGroupWidth, kGroupHeight);
  l.toggle = QRect(cw - kToggleWidth, groupTop, kToggleWidth, kToggleHeight);
  return l;
}

}  // namespace quenvox
