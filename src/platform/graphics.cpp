#include "platform/graphics.h"

namespace quenvox {

bool DrawsInHardware(const GraphicsFacts& facts) {
  // The software renderer reads these as booleans: empty, "0", "false" and "no" are off.
  const QString forced = facts.alwaysSoftware.trimmed().toLower();
  if (!forced.isEmpty() && forced != u"0" && forced != u"false" && forced != u"no") return false;
  for (const char16_t* software : {u"llvmpipe", u"softpipe", u"swr"}) {
    if (facts.galliumDriver.compare(software, Qt::CaseInsensitive) == 0) return false;
  }
  if (facts.nvidiaDevice) return true;
  // vgem is a render node without a graphics processor behind it.
  for (const QString& driver : facts.renderDrivers) {
    if (driver != u"vgem") return true;
  }
  return false;
}

}  // namespace quenvox
