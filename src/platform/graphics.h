#pragma once

#include <QString>
#include <QStringList>

namespace quenvox {

// What tells whether OpenGL is drawn by a graphics processor or by the CPU. Read without loading
// any graphics library: loading the software renderer just to ask it would cost the memory that
// choosing the video output is meant to save.
struct GraphicsFacts {
  QStringList renderDrivers;  // kernel drivers of the DRM render nodes the user may open
  bool nvidiaDevice = false;  // the proprietary driver's device, which needs no render node
  QString alwaysSoftware;     // LIBGL_ALWAYS_SOFTWARE
  QString galliumDriver;      // GALLIUM_DRIVER
};

// Pure: true when OpenGL would run on a graphics processor.
bool DrawsInHardware(const GraphicsFacts& facts);

// This machine's answer (a few file look-ups).
bool MachineDrawsInHardware();

}  // namespace quenvox
