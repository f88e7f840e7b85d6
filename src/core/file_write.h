#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace quenvox {

// Why a file the user depends on could not be written.
enum class WriteError {
  None,
  DiskFull,      // no space left on the file system
  NotPermitted,  // the file or its folder is read-only, or not the user's
  Failed,        // anything else
};

// Replaces the file at `path` with `contents`: they are written in full to a temporary file beside
// it, unbuffered so that a full disk is seen at the write that meets it, flushed to the disk, and
// only then renamed over the old file. On any failure the old file stays byte for byte as it was.
WriteError WriteFileAtomically(const QString& path, const QByteArray& contents);

// Where the failed writes of the settings are announced, so that the user can be told in words.
// GUI thread only.
class WriteFailures : public QObject {
  Q_OBJECT

 public:
  static WriteFailures& instance();
  void Report(const QString& path, WriteError error);

 Q_SIGNALS:
  void failed(const QString& path, WriteError error);

 private:
  using QObject::QObject;
};

}  // namespace quenvox
