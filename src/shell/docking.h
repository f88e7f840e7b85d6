#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quenvox {

class MainWindow;

// Where the main window's controls go for a client area of cw x ch pixels. The video area keeps
// its top below the row of information buttons; a negative height is applied as 0 and the
// controls below use the height applied.
struct MainLayout {
  QRect video;  // also the information page's rectangle
  QRect divider;
  QRect status;
  QRect time;
  QRect progress;
  QRect group;
  QRect toggle;
};
MainLayout ComputeMainLayout(int cw, int ch);

// Where a window of the given outer geometry ends up after magnetic snapping to the screen's
// edges: top and left when within `distance` pixels (0 means 10), the bottom edge 30 pixels
// above the screen's bottom, the right edge at the screen's right edge. Each edge is tested
// after the moves of the earlier ones.
QPoint SnapToScreenEdges(const QRect& window, const QSize& screen, int distance);

// Runs on every resize of the main window.
void LayoutMainWindow(MainWindow& w);
// Runs on every move of the main window: the station list window follows at the right edge and
// the main window snaps to the screen edges.
void DockAndSnap(MainWindow& w);
// The main window's ">>" button: hides the station list window ("<<") or shows it again (">>").
void ToggleStationListWindow(MainWindow& w);
// Stores the main window's outer position as main/left and main/top.
void SaveWindowPosition(MainWindow& w);
// Centres the main window on the screen (the station list follows) and saves the position.
void RearrangeWindows(MainWindow& w);

}  // namespace quenvox
