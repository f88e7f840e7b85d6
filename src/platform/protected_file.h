#pragma once

#include <QString>

#include "core/text_scan.h"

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
  bool atEnd() const { return pos_ >= text_.size(); }
  // The next line as bytes of text(), without its line end; an empty span at the end. The
  // reader decodes only what it keeps (text().decode()).
  TextSpan readLineSpan();
  // The file as read; empty when the file is closed.
  const TextScanner& text() const { return text_; }
  void close();

 private:
  TextScanner text_;
  qsizetype pos_ = 0;  // where the next line begins
};

}  // namespace quenvox
