#include "shell/docking.h"

namespace quenvox {
namespace {

constexpr int kDefaultSnap = 10;
constexpr int kTaskbarAllowance = 30;

}  // namespace

QPoint SnapToScreenEdges(const QRect& window, const QSize& screen, int distance) {
  const int d = distance != 0 ? distance : kDefaultSnap;
  QPoint p = window.topLeft();
  if (p.y() >= 0 && p.y() <= d) p.setY(0);
  if (p.x() >= 0 && p.x() <= d) p.setX(0);
  const int h = window.height();
  const int bottomTarget = screen.height() - h - kTaskbarAllowance;
  if (p.y() >= bottomTarget - d && p.y() <= screen.height() - h - d) p.setY(bottomTarget);
  const int rightTarget = screen.width() - window.width();
  if (p.x() >= rightTarget - d && p.x() <= rightTarget) p.setX(rightTarget);
  return p;
}

}  // namespace quenvox
