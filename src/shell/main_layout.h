#pragma once

#include <QRect>

namespace quenvox {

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

}  // namespace quenvox
