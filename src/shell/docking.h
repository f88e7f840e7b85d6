#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quenvox {

// Where a window of the given outer geometry ends up after magnetic snapping to the screen's
// edges: top and left when within `distance` pixels (0 means 10), the bottom edge 30 pixels
// above the screen's bottom, the right edge at the screen's right edge. Each edge is tested
// after the moves of the earlier ones.
QPoint SnapToScreenEdges(const QRect& window, const QSize& screen, int distance);

// Where a window of the given outer geometry goes so that its top edge, the title bar, can be
// reached: where it is when the top edge lies on one of the `screens` (their available areas)
// with a grip's width of it, else onto the screen nearest to its top-left corner, as far inside
// as its size allows. No screens: where it is.
QPoint KeepTitleBarOnScreen(const QRect& window, const QList<QRect>& screens);

}  // namespace quenvox
