// The advertisement list reader on arbitrary bytes: it finds one entry for every line (lines end
// at CR LF) that holds "=", and reads each entry's title and address without a fault. Whatever the
// download gate takes for an advertisement list shows a caption with an address and no control
// character.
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
  if (IsAdList(bytes)) {
    if (list.size() == 0) std::abort();
    const AdEntry first = list.at(0);
    const auto control = [](QChar c) { return (c < u' ' && c != u'\t') || c == u'\x7F'; };
    if (first.title.isEmpty() || first.address.isEmpty() ||
        std::any_of(first.title.begin(), first.title.end(), control) ||
        std::any_of(first.address.begin(), first.address.end(), control)) {
      std::abort();
    }
  }
  return 0;
}
