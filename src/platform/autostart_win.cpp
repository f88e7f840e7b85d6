#include "platform/autostart.h"

#include <QDir>
#include <QSettings>

namespace quenvox {
namespace {

const QString kRunKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

}  // namespace

bool AutostartEnabled(const QString& name) {
  const QSettings run(kRunKey, QSettings::NativeFormat);
  return !run.value(name).toString().isEmpty();
}

void SetAutostart(const QString& name, const QString& command, bool on) {
  QSettings run(kRunKey, QSettings::NativeFormat);
  if (on) {
    run.setValue(name, u'"' + QDir::toNativeSeparators(command) + u'"');
  } else {
    run.remove(name);
  }
}

}  // namespace quenvox
