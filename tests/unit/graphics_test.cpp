#include "platform/graphics.h"

#include <gtest/gtest.h>

namespace quenvox::test {
namespace {

struct GraphicsCase {
  const char* what;
  GraphicsFacts facts;
  bool hardware;
};

TEST(GraphicsTest, HardwareNeedsAGraphicsProcessorThatIsNotOverridden) {
  const GraphicsCase cases[] = {
      {"no render node (a virtual machine, a container)", {}, false},
      {"a render node", {.renderDrivers = {"i915"}}, true},
      {"a driver not found in sysfs still has a device", {.renderDrivers = {""}}, true},
      {"only the virtual GEM node", {.renderDrivers = {"vgem"}}, false},
      {"vgem beside a real one", {.renderDrivers = {"vgem", "amdgpu"}}, true},
      {"the proprietary driver without a render node", {.nvidiaDevice = true}, true},
      {"software forced", {.renderDrivers = {"i915"}, .alwaysSoftware = "1"}, false},
      {"software forced as a word", {.renderDrivers = {"i915"}, .alwaysSoftware = "True"}, false},
      {"software switched off", {.renderDrivers = {"i915"}, .alwaysSoftware = "0"}, true},
      {"software switched off as a word",
       {.renderDrivers = {"i915"}, .alwaysSoftware = "false"},
       true},
      {"llvmpipe chosen", {.renderDrivers = {"i915"}, .galliumDriver = "llvmpipe"}, false},
      {"softpipe chosen", {.nvidiaDevice = true, .galliumDriver = "softpipe"}, false},
      {"a hardware gallium driver",
       {.renderDrivers = {"amdgpu"}, .galliumDriver = "radeonsi"},
       true},
  };
  for (const GraphicsCase& c : cases) {
    EXPECT_EQ(DrawsInHardware(c.facts), c.hardware) << c.what;
  }
}

}  // namespace
}  // namespace quenvox::test
