#include "core/file_write.h"

#include <QFileInfo>
#include <QSaveFile>

namespace quenvox {
namespace {

WriteError ErrorOf(const QSaveFile& file) {
  switch (file.error()) {
    case QFileDevice::NoError:
      return WriteError::None;
    case QFileDevice::ResourceError:
      return WriteError::DiskFull;
    case QFileDevice::PermissionsError:
    case QFileDevice::OpenError:
      return WriteError::NotPermitted;
    default:
      return WriteError::Failed;
  }
}

}  // namespace

WriteError WriteFileAtomically(const QString& path, const QByteArray& contents) {
  // The save file would replace a read-only file by renaming over it (also for root).
  const QFileInfo info(path);
  if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
    return WriteError::NotPermitted;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ErrorOf(file);
  if (file.write(contents) != contents.size()) {
    const WriteError error = ErrorOf(file);
    file.cancelWriting();
    return error == WriteError::None ? WriteError::Failed : error;
  }
  if (!file.commit()) {
    const WriteError error = ErrorOf(file);
    return error == WriteError::None ? WriteError::Failed : error;
  }
  return WriteError::None;
}

WriteFailures& WriteFailures::instance() {
  static WriteFailures failures;
  return failures;
}

void WriteFailures::Report(const QString& path, WriteError error) {
  Q_EMIT failed(path, error);
}

}  // namespace quenvox
