#include "core/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

#include "core/text_scan.h"

namespace quenvox::ini {
namespace {

// The section name of a line "[name]" (up to the line's last "]"), or nothing for any other line.
std::optional<TextSpan> SectionName(const TextScanner& r, TextSpan line) {
  const TextSpan t = r.trimmed(line);
  if (t.size() == 0 || r.at(t.begin) != '[') return std::nullopt;
  const std::optional<qsizetype> close = r.lastOf(t, ']');
  if (!close) return std::nullopt;
  return r.trimmed(TextSpan{t.begin + 1, *close});
}

// Splits a key line at its first "=".
std::pair<TextSpan, TextSpan> KeyAndValue(const TextScanner& r, TextSpan line) {
  if (const std::optional<qsizetype> eq = r.firstOf(line, '=')) {
    return {r.trimmed(TextSpan{line.begin, *eq}), r.trimmed(TextSpan{*eq + 1, line.end})};
  }
  return {r.trimmed(line), TextSpan{line.end, line.end}};
}

// Walks the first section named `name` (encoded for the text): calls visit(line) for each of its
// key lines in order until visit returns false. Returns where the line after the section line
// begins, or nothing when there is no such section.
template <typename Visit>
std::optional<qsizetype> WalkSection(const TextScanner& r, QByteArrayView name, Visit&& visit) {
  std::optional<qsizetype> start;
  for (qsizetype pos = r.firstLine(); pos < r.size();) {
    const TextLine line = r.lineAt(pos);
    pos = line.next;
    if (const std::optional<TextSpan> section = SectionName(r, line.text)) {
      if (start) break;
      if (r.nameEquals(*section, name)) start = line.next;
      continue;
    }
    if (!start || r.trimmed(line.text).size() == 0) continue;
    if (!visit(line)) break;
  }
  return start;
}

// Where a key is, or would go, in a file.
struct Location {
  bool sectionFound = false;
  std::optional<TextLine> keyLine;  // the first matching key of the first matching section
  qsizetype sectionEnd = 0;         // just after the last non-blank line of that section
};

Location Find(const TextScanner& r, QStringView section, QStringView key) {
  const QByteArray keyName = r.encode(key);
  Location found;
  const std::optional<qsizetype> start =
      WalkSection(r, r.encode(section), [&](const TextLine& line) {
        found.sectionEnd = line.next;
        if (!r.nameEquals(KeyAndValue(r, line.text).first, keyName)) return true;
        found.keyLine = line;
        return false;
      });
  found.sectionFound = start.has_value();
  if (start) found.sectionEnd = std::max(found.sectionEnd, *start);
  return found;
}

// The bytes of a name with the ASCII letters of its one-byte characters in lower case: two names
// match (TextScanner::nameEquals) exactly when these are equal. A name without capitals is not
// copied: the result refers to the scanner's bytes.
QByteArray FoldedName(const TextScanner& r, TextSpan name) {
  const QByteArrayView bytes = r.bytes(name);
  QByteArray folded = QByteArray::fromRawData(bytes.data(), bytes.size());
  if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    return folded;
  }
  for (qsizetype i = name.begin; i < name.end;) {
    const qsizetype n = r.charSize(i, name.end);
    const char c = r.at(i);
    if (n == 1 && c >= 'A' && c <= 'Z') folded[i - name.begin] = static_cast<char>(c - 'A' + 'a');
    i += n;
  }
  return folded;
}

QByteArray LineEnd(const QByteArray& file) {
  const qsizetype i = file.indexOf('\n');
  const qsizetype j = file.indexOf('\r');
  if (j >= 0 && (i < 0 || j < i)) return j + 1 == i ? "\r\n" : "\r";
  if (i >= 0) return "\n";
  return "\r\n";
}

QString OneLine(QStringView value) {
  QString v = value.toString();
  v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

}  // namespace

QString ReadValue(const QByteArray& file, QStringView section, QStringView key) {
  const TextScanner r(file);
  const Location at = Find(r, section, key);
  if (!at.keyLine) return {};
  return r.decode(KeyAndValue(r, at.keyLine->text).second);
}

QByteArray WithValue(const QByteArray& file, QStringView section, QStringView key,
                     QStringView value) {
  const TextScanner r(file);
  const Location at = Find(r, section, key);
  const QByteArray encodedValue = r.encode(OneLine(value));
  const QByteArray eol = LineEnd(file);
  QByteArray out = file;
  if (at.keyLine) {
    const TextSpan name = KeyAndValue(r, at.keyLine->text).first;
    const QByteArray line = file.mid(name.begin, name.size()) + '=' + encodedValue;
    out.replace(at.keyLine->text.begin, at.keyLine->text.size(), line);
    return out;
  }
  const QByteArray keyLine = r.encode(key) + '=' + encodedValue + eol;
  if (at.sectionFound) {
    // The section's last line may be the file's last, without a line end.
    const qsizetype end = at.sectionEnd;
    const bool needsBreak = end > 0 && file[end - 1] != '\n' && file[end - 1] != '\r';
    out.insert(end, needsBreak ? eol + keyLine : keyLine);
    return out;
  }
  if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) out += eol;
  out += '[' + r.encode(section) + ']' + eol + keyLine;
  return out;
}

SectionIndex::SectionIndex(TextScanner file, QStringView section) : file_(std::move(file)) {
  // As many keys as the file has lines, at most: the table never grows while it fills.
  const QByteArrayView bytes = file_.bytes({0, file_.size()});
  qsizetype lines = 1;
  for (qsizetype lf = bytes.indexOf('\n'); lf >= 0; lf = bytes.indexOf('\n', lf + 1)) ++lines;
  values_.reserve(lines);
  WalkSection(file_, file_.encode(section), [this](const TextLine& line) {
    const auto [name, value] = KeyAndValue(file_, line.text);
    QByteArray key = FoldedName(file_, name);
    if (!values_.contains(key)) values_.insert(std::move(key), value);
    return true;
  });
}

std::optional<TextSpan> SectionIndex::find(TextSpan name) const {
  const auto it = values_.constFind(FoldedName(file_, name));
  if (it == values_.constEnd()) return std::nullopt;
  return *it;
}

QString ReadFileValue(const QString& path, QStringView section, QStringView key) {
  QFile file(path);
  // Unbuffered: the whole file is read at once, in one call for a file of a normal size.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  return ReadValue(file.readAll(), section, key);
}

bool WriteFileValue(const QString& path, QStringView section, QStringView key, QStringView value) {
  QByteArray old;
  {
    QFile file(path);
    if (file.exists()) {
      // The save file below would replace a read-only file by renaming over it.
      if (!(file.permissions() & QFileDevice::WriteOwner)) return false;
      if (!file.open(QIODevice::ReadOnly)) return false;
      old = file.readAll();
    }
  }
  const QByteArray updated = WithValue(old, section, key, value);
  if (updated == old) return true;
  QSaveFile save(path);
  if (!save.open(QIODevice::WriteOnly)) return false;
  save.write(updated);
  return save.commit();
}

}  // namespace quenvox::ini
