#include "platform/atomic_file.h"

#include <QFileInfo>

#include "core/file_write.h"

namespace quenvox {

bool WriteListFile(const QString& path, const QByteArray& contents) {
  return WriteFileAtomically(path, contents) == WriteError::None;
}

bool ReplaceListFile(const QString& path, const QByteArray& contents) {
  return QFileInfo(path).isFile() && WriteListFile(path, contents);
}

}  // namespace quenvox
