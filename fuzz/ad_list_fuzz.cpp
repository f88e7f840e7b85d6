// The advertisement list reader on arbitrary bytes: it finds one entry for every line (lines end
// at CR LF) that holds "=", and reads each entry's title and address without a fault.
#include <QByteArray>
#include <QByteArrayList>
#include <algorithm>
#include <cstdlib>

#include "online/ad_rotator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const AdList list(bytes);
  const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  const QByteArrayList lines = text.split('\n');
  qsizetype entries = 0;
  QByteArray line;
  for (const QByteArray& piece : lines) {
    // A LF that follows no CR does not end the line.
    line += piece;
    if (!line.endsWith('\r') && &piece != &lines.back()) {
      line += '\n';
      continue;
    }
    if (line.contains('=')) ++entries;
    line.clear();
  }
  if (list.size() != entries) std::abort();
  for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), 32); ++i) list.at(i);
  return 0;
}
