#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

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

// One file of a group that is replaced as a whole.
struct FileContents {
  QString path;
  QByteArray contents;
};
// The file of a group that could not be written (its index in the group) and why; -1 and None
// when every file was replaced.
struct GroupWriteResult {
  qsizetype failedFile = -1;
  WriteError error = WriteError::None;
};

// Replaces every file of `files` or none. Each one's new contents are first written in full
// beside it (as WriteFileAtomically writes them), and a copy of each old file is kept beside it;
// only then are the new files renamed over the old ones, in order. When a rename fails, the files
// already replaced get their old contents back (a file that did not exist is removed again). On
// return no new or kept file is left beside them.
GroupWriteResult WriteFilesTogether(const std::vector<FileContents>& files);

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
