/*
 * Checks how DrawsInHardware decides from collected facts whether drawing uses a graphics
 * processor. The facts are filled in by hand, so the result depends neither on the machine nor on
 * its environment.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

namespace quenvox::test {
namespace {

struct GraphicsCase {
  const char* what;
  // One driver name for each render node. An empty name is a node whose driver is unknown, and it
  // still counts as a device.
  QStringList renderDrivers;
  bool nvidiaDevice;
  const char* alwaysSoftware;
  const char* galliumDriver;
  bool hardware;
};

TEST(GraphicsTest, HardwareNeedsAGraphicsProcessorThatIsNotOverridden) {
  // vgem alone does not count as a processor. "1" and "True" force software whatever device is
  // present, while "0" and "false" change nothing. Of the gallium drivers, llvmpipe and softpipe
  // mean software, and softpipe does so even with the NVIDIA device.
  const GraphicsCase cases[] = {
      {"no render node (a virtual machine, a container)", {}, false, "", "", false},
      {"a render node", {"i915"}, false, "", "", true},
      {"a driver not found in sysfs still has a device", {""}, false, "", "", true},
      {"only the virtual GEM node", {"vgem"}, false, "", "", false},
      {"vgem beside a real one", {"vgem", "amdgpu"}, false, "", "", true},
      {"the proprietary driver without a render node", {}, true, "", "", true},
      {"software forced", {"i915"}, false, "1", "", false},
      {"software forced as a word", {"i915"}, false, "True", "", false},
      {"software switched off", {"i915"}, false, "0", "", true},
      {"software switched off as a word", {"i915"}, false, "false", "", true},
      {"llvmpipe chosen", {"i915"}, false, "", "llvmpipe", false},
      {"softpipe chosen", {}, true, "", "softpipe", false},
      {"a hardware gallium driver", {"amdgpu"}, false, "", "radeonsi", true},
  };
  for (const GraphicsCase& c : cases) {
    GraphicsFacts facts;
    facts.renderDrivers = c.renderDrivers;
    facts.nvidiaDevice = c.nvidiaDevice;
    facts.alwaysSoftware = QString::fromLatin1(c.alwaysSoftware);
    facts.galliumDriver = QString::fromLatin1(c.galliumDriver);
    EXPECT_EQ(DrawsInHardware(facts), c.hardware) << c.what;
  }
}

}  // namespace
}  // namespace quenvox::test
