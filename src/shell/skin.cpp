#include "shell/skin.h"

#include <QApplication>
#include <QFile>

#include "shell/presenter.h"

namespace quenvox {

namespace {

// Our skins are tens of kilobytes; a larger file is no skin of ours and would take seconds and
// hundreds of megabytes to parse.
constexpr qint64 kMaxSkinBytes = 1024 * 1024;

}  // namespace

void ApplySkin(const QString& path) {
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSkinBytes) {
    MessagePresenter::ShowSkinMissing();
    return;
  }
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

}  // namespace quenvox
