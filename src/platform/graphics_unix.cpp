#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "platform/graphics.h"

namespace quenvox {

bool MachineDrawsInHardware() {
  GraphicsFacts facts;
  facts.alwaysSoftware = qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE");
  facts.galliumDriver = qEnvironmentVariable("GALLIUM_DRIVER");
  facts.nvidiaDevice = access("/dev/nvidiactl", R_OK | W_OK) == 0;
  const QDir dri(QStringLiteral("/dev/dri"));
  for (const QString& node : dri.entryList({QStringLiteral("renderD*")}, QDir::System)) {
    if (access(QFile::encodeName(dri.filePath(node)).constData(), R_OK | W_OK) != 0) continue;
    const QFileInfo driver(QStringLiteral("/sys/class/drm/%1/device/driver").arg(node));
    facts.renderDrivers << QFileInfo(driver.symLinkTarget()).fileName();
  }
  return DrawsInHardware(facts);
}

}  // namespace quenvox
