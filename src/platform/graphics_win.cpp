#include "platform/graphics.h"

namespace quenvox {

// Windows always has a Direct3D device, a software one at worst, which the GPU output uses.
bool MachineDrawsInHardware() {
  return true;
}

}  // namespace quenvox
