#pragma once

#include <QByteArray>
#include <QString>

namespace quenvox {

// A password-protected text file, opened for reading. On disk it is plain GBK text (UTF-8 when it
// starts with the UTF-8 byte-order mark); the password belongs to the open call and a plain file
// does not need it. Lines may end in CR LF, LF or CR. Destroying an open file closes it.
class ProtectedFile {
 public:
  ProtectedFile() = default;
  ProtectedFile(const ProtectedFile&) = delete;
  ProtectedFile& operator=(const ProtectedFile&) = delete;

  // Reads the whole file. Fails, leaving the file closed, for a missing or unreadable file,
  // anything but a regular file, and a file larger than 16 MiB. An open file is closed first.
  bool open(const QString& path, const QString& password);
  // True once no further line can be read, and whenever the file is closed.
  bool atEnd() const { return pos_ >= block_.size() && next_ >= bytes_.size(); }
  // The next line, decoded, without its line end; empty at the end.
  QString readLine();
  void close();

 private:
  void decodeNextBlock();

  QByteArray bytes_;    // the file as read
  bool utf8_ = false;   // bytes_ start with the UTF-8 byte-order mark
  qsizetype next_ = 0;  // the first byte of bytes_ not yet decoded
  QString block_;       // the decoded lines of a run of whole lines
  qsizetype pos_ = 0;   // the next line in block_
};

}  // namespace quenvox
