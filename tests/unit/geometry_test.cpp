#include <gtest/gtest.h>

#include "shell/docking.h"
#include "shell/main_layout.h"

namespace quenvox {
namespace {

TEST(SnapToScreenEdgesTest, SnapsEachEdgeWithinTheDistance) {
  const QSize screen(1024, 768);
  struct Case {
    QPoint from;
    int distance;
    QPoint to;
  };
  const Case cases[] = {
      {{100, 7}, 0, {100, 0}},
      {{100, 11}, 0, {100, 11}},
      {{100, -3}, 0, {100, -3}},
      {{5, 100}, 0, {0, 100}},
      {{0, 100}, 0, {0, 100}},
      {{100, 448}, 0, {100, 458}},
      {{100, 478}, 0, {100, 458}},
      {{100, 447}, 0, {100, 447}},
      {{100, 479}, 0, {100, 479}},
      {{630, 100}, 0, {640, 100}},
      {{640, 100}, 0, {640, 100}},
      {{629, 100}, 0, {629, 100}},
      {{641, 100}, 0, {641, 100}},
      {{5, 7}, 0, {0, 0}},
      // snapping switched off keeps a distance of 1
      {{100, 1}, 1, {100, 0}},
      {{100, 457}, 1, {100, 458}},
      {{100, 487}, 1, {100, 458}},
      {{100, 456}, 1, {100, 456}},
      {{100, 488}, 1, {100, 488}},
      {{100, 2}, 1, {100, 2}},
      {{100, 25}, 25, {100, 0}},
      {{100, 26}, 25, {100, 26}},
      // a negative distance leaves top, left and right alone
      {{0, 0}, -5, {0, 0}},
      {{640, 100}, -5, {640, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapToScreenEdges(QRect(c.from, QSize(384, 280)), screen, c.distance), c.to)
        << c.from.x() << "," << c.from.y() << " d=" << c.distance;
  }
}

TEST(KeepTitleBarOnScreenTest, MovesOnlyATitleBarOffEveryScreen) {
  // Two screens side by side, the right one lower and with a panel along its top.
  const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 30, 1024, 738)};
  const QSize window(384, 280);
  struct Case {
    QPoint from;
    QPoint to;
  };
  const Case cases[] = {
      {{100, 120}, {100, 120}},   {{-300, 500}, {-300, 500}},  // 84 pixels of the title bar show
      {{1200, 10}, {1200, 10}},    // across both screens, on the left one
      {{100, 779}, {100, 779}},    // the top edge is a grip above the bottom
      {{-40, -40}, {0, 0}},        // the title bar above the screen
      {{100, 780}, {100, 520}},    // not a grip left
      {{-370, 500}, {0, 500}},     // 14 pixels show
      {{1400, 10}, {1400, 30}},    // under the right screen's panel
      {{2500, 900}, {1920, 488}},  // beyond everything: the nearest screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepTitleBarOnScreen(QRect(c.from, window), screens), c.to)
        << c.from.x() << "," << c.from.y();
  }
  EXPECT_EQ(KeepTitleBarOnScreen(QRect(QPoint(-500, -500), window), {}), QPoint(-500, -500));
}

TEST(MainLayoutTest, StacksTheControlsUnderTheVideoArea) {
  const MainLayout l = ComputeMainLayout(376, 246);
  EXPECT_EQ(l.video, QRect(0, 24, 376, 128));
  EXPECT_EQ(l.divider.top(), 152);
  EXPECT_EQ(l.status, QRect(0, 153, 328, 16));
  EXPECT_EQ(l.time, QRect(328, 153, 48, 16));
  EXPECT_EQ(l.progress, QRect(0, 169, 368, 24));
  EXPECT_EQ(l.group, QRect(3, 194, 349, 47));
  EXPECT_EQ(l.toggle, QRect(360, 194, 16, 47));
}

TEST(MainLayoutTest, SimpleModeGivesTheVideoAreaNoHeight) {
  const MainLayout l = ComputeMainLayout(376, 112);
  EXPECT_EQ(l.video.height(), 0);
  EXPECT_EQ(l.divider.top(), 24);
  EXPECT_EQ(l.status.top(), 25);
  EXPECT_EQ(l.group.top(), 66);
}

}  // namespace
}  // namespace quenvox
