#include "shell/skin.h"

#include <QApplication>
#include <QFile>

#include "platform/prompt.h"

namespace quenvox {

void ApplySkin(const QString& path) {
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessage(QStringLiteral("皮肤未找到!"), QString(), PromptIcon::None, PromptButtons::Ok);
    return;
  }
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

}  // namespace quenvox
