#include "platform/protected_file.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "core/text.h"

namespace quenvox {
namespace {

// Station lists are tens of kilobytes; the cap only keeps a wrong path (a disk image, a device)
// from being read into memory.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// The text is decoded a few kilobytes of whole lines at a time, as the lines are read: the
// decoder's buffers stay small and warm, where decoding a list of a megabyte at once costs
// several times as much in fresh memory.
constexpr qsizetype kBlockBytes = 8 * 1024;

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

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
  QByteArray bytes = file.read(size);
  if (file.error() != QFileDevice::NoError) return false;
  // The byte-order mark test of DecodeText, which the blocks after the first could not make.
  utf8_ = bytes.startsWith("\xEF\xBB\xBF");
  next_ = utf8_ ? 3 : 0;
  bytes_ = std::move(bytes);
  return true;
}

void ProtectedFile::decodeNextBlock() {
  // A block ends after a line end, never between CR and LF. CR and LF are never part of a
  // multi-byte character in GBK, GB18030 or UTF-8, so no character is cut either.
  const char* data = bytes_.constData();
  const qsizetype size = bytes_.size();
  qsizetype end = std::min(size, next_ + kBlockBytes);
  while (end < size && !IsLineEnd(data[end - 1])) ++end;
  if (end < size && data[end - 1] == '\r' && data[end] == '\n') ++end;
  block_ =
      utf8_ ? QString::fromUtf8(data + next_, end - next_) : DecodeGbk(data + next_, end - next_);
  pos_ = 0;
  next_ = end;
}

QString ProtectedFile::readLine() {
  if (atEnd()) return {};
  if (pos_ >= block_.size()) decodeNextBlock();
  const qsizetype size = block_.size();
  const QChar* data = block_.constData();
  qsizetype end = pos_;
  while (end < size && data[end] != u'\n' && data[end] != u'\r') ++end;
  QString line = block_.mid(pos_, end - pos_);
  pos_ = end;
  if (pos_ < size && data[pos_] == u'\r') ++pos_;
  if (pos_ < size && data[pos_] == u'\n') ++pos_;
  return line;
}

void ProtectedFile::close() {
  bytes_.clear();
  utf8_ = false;
  next_ = 0;
  block_.clear();
  pos_ = 0;
}

}  // namespace quenvox
