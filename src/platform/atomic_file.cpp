#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace quenvox {

bool WriteListFile(const QString& path, const QByteArray& contents) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
         file.commit();
}

bool ReplaceListFile(const QString& path, const QByteArray& contents) {
  return QFileInfo(path).isFile() && WriteListFile(path, contents);
}

}  // namespace quenvox
