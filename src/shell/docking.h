#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quenvox {

// Where a window of the given outer geometry ends up after magnetic snapping to the screen's
// edges: top and left when within `distance` pixels (0 means 10), the bottom edge 30 pixels
// above the screen's bottom, the right edge at the screen's right edge. Each edge is tested
// after the moves of the earlier ones.
QPoint SnapToScreenEdges(const QRect& window, const QSize& screen, int distance);

}  // namespace quenvox
