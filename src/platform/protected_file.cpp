#include "platform/protected_file.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace quenvox {
namespace {

// Station lists are tens of kilobytes; the cap only keeps a wrong path (a disk image, a device)
// from being read into memory.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

}  // namespace

bool ProtectedFile::open(const QString& path, const QString& /*password*/) {
  close();
  // Directories, pipes and devices are not lists (opening a pipe would wait for a writer).
  if (!QFileInfo(path).isFile()) return false;
  QFile file(path);
  // Unbuffered: the file is read in one call into a buffer of its own size.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  const qint64 size = file.size();
  if (size > kMaxFileBytes) return false;
  TextScanner text(file.read(size));
  if (file.error() != QFileDevice::NoError) return false;
  pos_ = text.firstLine();
  text_ = std::move(text);
  return true;
}

TextSpan ProtectedFile::readLineSpan() {
  if (atEnd()) return {pos_, pos_};
  const TextLine line = text_.lineAt(pos_);
  pos_ = line.next;
  return line.text;
}

void ProtectedFile::close() {
  text_ = TextScanner();
  pos_ = 0;
}

}  // namespace quenvox
