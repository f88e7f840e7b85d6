/*
 * Two independent calculations on window rectangles that return a new top-left corner and move
 * nothing themselves: one pulls a window to nearby screen edges, the other brings an unreachable
 * title bar back onto a screen.
 */
#include "shell/docking.h"

#include <algorithm>
#include <limits>

namespace quenvox {
namespace {

constexpr int kDefaultSnap = 10;
constexpr int kTaskbarAllowance = 30;
// Pixels of the title bar that must lie on a screen to grab it by.
constexpr int kGrip = 20;

// Pixels from the point to the rectangle (0 inside), along both axes.
int DistanceTo(const QRect& r, const QPoint& p) {
  // At most one outer term is positive: with a right edge of 1919, x = 1950 gives 31.
  const int dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
  const int dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
  return dx + dy;
}

}  // namespace

QPoint SnapToScreenEdges(const QRect& window, const QSize& screen, int distance) {
  const int d = distance != 0 ? distance : kDefaultSnap;
  QPoint p = window.topLeft();
  if (p.y() >= 0 && p.y() <= d) p.setY(0);
  if (p.x() >= 0 && p.x() <= d) p.setX(0);
  const int h = window.height();
  const int bottomTarget = screen.height() - h - kTaskbarAllowance;
  // With a screen height of 1080, a window height of 300 and d = 10, the target is 750 and tops
  // from 740 to 770 move to it.
  if (p.y() >= bottomTarget - d && p.y() <= screen.height() - h - d) p.setY(bottomTarget);
  const int rightTarget = screen.width() - window.width();
  if (p.x() >= rightTarget - d && p.x() <= rightTarget) p.setX(rightTarget);
  return p;
}

QPoint KeepTitleBarOnScreen(const QRect& window, const QList<QRect>& screens) {
  const QRect* nearest = nullptr;
  int nearestDistance = std::numeric_limits<int>::max();
  for (const QRect& s : screens) {
    // QRect::right() is the last pixel inside, hence the + 1. A negative result means a gap.
    const int overlap = std::min(window.right(), s.right()) - std::max(window.left(), s.left()) + 1;
    if (window.top() >= s.top() && window.top() <= s.bottom() - kGrip && overlap >= kGrip) {
      return window.topLeft();
    }
    // Strictly nearer, so the earlier screen wins a tie.
    if (const int d = DistanceTo(s, window.topLeft()); d < nearestDistance) {
      nearest = &s;
      nearestDistance = d;
    }
  }
  if (!nearest) return window.topLeft();
  const QRect& s = *nearest;
  // The inner max covers a window larger than the screen: the upper limit would fall below the
  // lower one, which std::clamp does not allow, so the window is aligned left or top instead.
  return {std::clamp(window.left(), s.left(), std::max(s.left(), s.right() + 1 - window.width())),
          std::clamp(window.top(), s.top(), std::max(s.top(), s.bottom() + 1 - window.height()))};
}

}  // namespace quenvox
