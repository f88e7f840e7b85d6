// The update check's version reader on arbitrary answers: a version it accepts is digits and
// dots, one to four parts, with blanks only around it, and reads as a finite number that is not
// negative; anything else names no version.
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdlib>

#include "core/text.h"
#include "online/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QString answer =
      DecodeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const std::optional<float> version = AnsweredVersion(answer);
  if (!version) return 0;
  const QString text = answer.trimmed();
  if (text.isEmpty() || text.count(u'.') > 3 || text.startsWith(u'.') || text.endsWith(u'.') ||
      text.contains(QStringLiteral(".."))) {
    std::abort();
  }
  for (QChar c : text) {
    if (c != u'.' && (c < u'0' || c > u'9')) std::abort();
  }
  if (!std::isfinite(*version) || *version < 0) std::abort();
  return 0;
}
