// The INI reader and writer on arbitrary bytes. After a write the value reads back as the file's
// encoding holds it, every other key reads as before, the old bytes outside the key's line are
// all still there, and no blank line was lost or added.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/ini.h"
#include "core/text.h"
#include "core/text_scan.h"

namespace {

using namespace quenvox;

QString TrimBlanks(QString s) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (!s.isEmpty() && blank(s.front())) s.remove(0, 1);
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  return s;
}

// A section or key name the format can hold: no brackets, "=" or line breaks, no blanks at
// either end, not empty.
QString Name(FuzzedDataProvider& input) {
  QString name = QString::fromUtf8(input.ConsumeRandomLengthString(16));
  name.removeIf([](QChar c) { return QStringView(u"[]=\r\n").contains(c); });
  name = TrimBlanks(name);
  return name.isEmpty() ? QStringLiteral("k") : name;
}

struct Shape {
  // Every (section, key) the file spells, decoded as a caller would name them.
  std::vector<std::pair<QString, QString>> names;
  int blankLines = 0;
};

Shape ShapeOf(const QByteArray& file) {
  Shape shape;
  const TextScanner text(file);
  QString section;
  for (qsizetype pos = text.firstLine(); pos < text.size();) {
    const TextLine line = text.lineAt(pos);
    pos = line.next;
    const TextSpan t = text.trimmed(line.text);
    if (t.size() == 0) {
      ++shape.blankLines;
      continue;
    }
    if (text.at(t.begin) == '[') {
      if (const std::optional<qsizetype> close = text.lastOf(t, ']')) {
        section = text.decode(text.trimmed({t.begin + 1, *close}));
        continue;
      }
    }
    const std::optional<qsizetype> eq = text.firstOf(t, '=');
    shape.names.emplace_back(section, text.decode(text.trimmed({t.begin, eq ? *eq : t.end})));
  }
  return shape;
}

// The value as a file of `like`'s encoding holds it. It is decoded after another character, as
// it stands in a key line: a decoder that treats the start of its text in a special way (the
// byte-order mark) must not make the reader and this check agree on a wrong value.
QString RoundTrip(const TextScanner& like, const QString& value) {
  const TextScanner text(like.bytes({0, like.firstLine()}).toByteArray() +
                         like.encode(u'=' + value));
  return text.decode({text.firstLine(), text.size()}).mid(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const QString section = Name(input);
  const QString key = Name(input);
  // Decoded keeping a U+FEFF at its start, which QString::fromUtf8 would drop.
  const std::string valueBytes = input.ConsumeRandomLengthString(32);
  const QString value = DecodeUtf8(valueBytes.data(), static_cast<qsizetype>(valueBytes.size()));
  const std::string rest = input.ConsumeRemainingBytesAsString();
  const QByteArray file(rest.data(), static_cast<qsizetype>(rest.size()));

  const QByteArray written = ini::WithValue(file, section, key, value);

  QString oneLine = value;
  oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
  if (ini::ReadValue(written, section, key) != RoundTrip(TextScanner(written), TrimBlanks(oneLine)))
    std::abort();

  const Shape before = ShapeOf(file);
  const Shape after = ShapeOf(written);
  if (after.blankLines != before.blankLines) std::abort();
  // A few of the other keys, spread over the file: each read walks the file.
  const size_t stride = before.names.size() / 16 + 1;
  for (size_t i = 0; i < before.names.size(); i += stride) {
    const auto& [s, k] = before.names[i];
    const bool same =
        s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0;
    if (!same && ini::ReadValue(written, s, k) != ini::ReadValue(file, s, k)) std::abort();
  }

  // What the write took out of the old file lies within one line.
  qsizetype prefix = 0;
  while (prefix < file.size() && prefix < written.size() && file[prefix] == written[prefix]) {
    ++prefix;
  }
  const qsizetype limit = std::min(file.size(), written.size()) - prefix;
  qsizetype suffix = 0;
  while (suffix < limit && file[file.size() - 1 - suffix] == written[written.size() - 1 - suffix]) {
    ++suffix;
  }
  const QByteArray removed = file.mid(prefix, file.size() - suffix - prefix);
  if (removed.contains('\r') || removed.contains('\n')) std::abort();
  return 0;
}
