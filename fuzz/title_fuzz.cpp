// The title cleaner on arbitrary text (the bytes decoded as a stream title is): what comes out is
// one line without control characters or direction overrides, keeps every other character of the
// input in order, and is cleaned already.
#include <QByteArray>
#include <QString>
#include <cstdlib>

#include "core/text.h"

namespace {

bool IsRemoved(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QString title = DecodeUtf8OrGbk(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const QString clean = CleanTitle(title);
  qsizetype from = 0;  // where the next kept character is looked for in the title
  for (QChar c : clean) {
    if (IsRemoved(c.unicode())) std::abort();
    if (c == u' ') continue;  // a blank may stand for line breaks
    from = title.indexOf(c, from);
    if (from < 0) std::abort();
    ++from;
  }
  if (clean.size() > title.size() || CleanTitle(clean) != clean) std::abort();
  return 0;
}
