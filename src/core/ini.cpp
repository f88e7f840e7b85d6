#include "core/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// Where a key is, or would go, in a file.
struct Location {
  bool sectionFound = false;
  std::optional<TextLine> keyLine;  // the first matching key of the first matching section
  qsizetype sectionEnd = 0;         // just after the last non-blank line of that section
};

// Walks the first section `section`: calls `keyLine` with each of its non-blank lines until it
// returns false. Returns whether there is such a section; `end` is then just after the last
// non-blank line walked (the section's line when none was).
template <typename F>
bool WalkSection(const TextScanner& r, QStringView section, qsizetype& end, F keyLine) {
  const QByteArray sectionName = r.encode(section);
  bool inSection = false;
  for (qsizetype pos = r.firstLine(); pos < r.size();) {
    const TextLine line = r.lineAt(pos);
    pos = line.next;
    if (const std::optional<TextSpan> name = SectionName(r, line.text)) {
      if (inSection) return true;
      inSection = r.nameEquals(*name, sectionName);
      if (inSection) end = line.next;
      continue;
    }
    if (!inSection || r.trimmed(line.text).size() == 0) continue;
    end = line.next;
    if (!keyLine(line)) return true;
  }
  return inSection;
}

// keyName: the key's name encoded for the text.
Location Find(const TextScanner& r, QStringView section, QByteArrayView keyName) {
  Location found;
  found.sectionFound = WalkSection(r, section, found.sectionEnd, [&](const TextLine& line) {
    if (!r.nameEquals(KeyAndValue(r, line.text).first, keyName)) return true;
    found.keyLine = line;
    return false;
  });
  return found;
}

QByteArray LineEnd(const QByteArray& file) {
  const qsizetype i = file.indexOf('\n');
  const qsizetype j = file.indexOf('\r');
  if (j >= 0 && (i < 0 || j < i)) return j + 1 == i ? "\r\n" : "\r";
  if (i >= 0) return "\n";
  return "\r\n";
}

// The line end just before pos (> 0): CR LF, LF, CR, or none.
QByteArray LineEndBefore(const QByteArray& file, qsizetype pos) {
  if (file[pos - 1] == '\r') return "\r";
  if (file[pos - 1] != '\n') return {};
  return pos >= 2 && file[pos - 2] == '\r' ? "\r\n" : "\n";
}

QString OneLine(QStringView value) {
  QString v = value.toString();
  v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

// A section name as every spelling of it that matches: ASCII letters in lower case.
QString NameKey(QString name) {
  for (QChar& c : name) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  }
  return name;
}

}  // namespace

QList<std::pair<QString, QString>> ReadSection(const QByteArray& file, QStringView section) {
  const TextScanner r(file);
  QList<std::pair<QString, QString>> values;
  qsizetype end = 0;
  WalkSection(r, section, end, [&](const TextLine& line) {
    const auto [key, value] = KeyAndValue(r, line.text);
    values.append({r.decode(key), r.decode(value)});
    return true;
  });
  return values;
}

QHash<QString, QString> ReadValues(const QByteArray& file, const QStringList& sections,
                                   QStringView key) {
  const TextScanner r(file);
  const QByteArray keyName = r.encode(key);
  QHash<QString, QString> wanted;  // by NameKey, the name as given
  for (const QString& section : sections) wanted.insert(NameKey(section), section);
  QHash<QString, QString> values;
  std::optional<QString> current;  // the section walked, when it is wanted and first of its name
  for (qsizetype pos = r.firstLine(); pos < r.size();) {
    const TextLine line = r.lineAt(pos);
    pos = line.next;
    if (const std::optional<TextSpan> name = SectionName(r, line.text)) {
      // A later section of the same name is not read.
      current = wanted.take(NameKey(r.decode(*name)));
      if (current->isNull()) current.reset();
      continue;
    }
    if (!current || r.trimmed(line.text).size() == 0) continue;
    const auto [lineKey, value] = KeyAndValue(r, line.text);
    if (!r.nameEquals(lineKey, keyName)) continue;
    values.insert(*current, r.decode(value));
    current.reset();  // the first of the key wins
  }
  return values;
}

QByteArray WithSections(const QByteArray& file, const QList<SectionValues>& sections) {
  const TextScanner r(file);
  const QByteArray eol = LineEnd(file);
  QHash<QString, qsizetype> wanted;
  for (qsizetype i = 0; i < sections.size(); ++i) wanted.insert(NameKey(sections[i].name), i);
  const auto body = [&](const SectionValues& section) {
    QByteArray lines;
    for (const auto& [key, value] : section.values) {
      lines += r.encode(OneLine(key)) + '=' + r.encode(OneLine(value)) + eol;
    }
    return lines;
  };

  QByteArray out;
  out.reserve(file.size());
  QList<bool> written(sections.size(), false);
  // Bytes before `copied` are in `out`; a replaced section's old lines are skipped up to the
  // next section.
  qsizetype copied = 0;
  bool skipping = false;
  for (qsizetype pos = r.firstLine(); pos < r.size();) {
    const TextLine line = r.lineAt(pos);
    pos = line.next;
    const std::optional<TextSpan> name = SectionName(r, line.text);
    if (!name) continue;
    if (skipping) {
      copied = line.text.begin;
      skipping = false;
    }
    const auto match = wanted.constFind(NameKey(r.decode(*name)));
    if (match == wanted.constEnd() || written[*match]) continue;
    written[*match] = true;
    out += QByteArrayView(file).sliced(copied, line.text.end - copied);
    out += eol + body(sections[*match]);
    copied = line.next;
    skipping = true;
  }
  if (!skipping) out += QByteArrayView(file).sliced(copied);
  for (qsizetype i = 0; i < sections.size(); ++i) {
    if (written[i] || wanted.value(NameKey(sections[i].name)) != i) continue;
    if (out.size() > r.firstLine() && !out.endsWith('\n') && !out.endsWith('\r')) out += eol;
    out += '[' + r.encode(OneLine(sections[i].name)) + ']' + eol + body(sections[i]);
  }
  return out;
}

QString ReadValue(const QByteArray& file, QStringView section, QStringView key) {
  const TextScanner r(file);
  const Location at = Find(r, section, r.encode(key));
  if (!at.keyLine) return {};
  return r.decode(KeyAndValue(r, at.keyLine->text).second);
}

QByteArray WithValue(const QByteArray& file, QStringView section, QStringView key,
                     QStringView value) {
  const TextScanner r(file);
  const Location at = Find(r, section, r.encode(key));
  const QByteArray encodedValue = r.encode(OneLine(value));
  const QByteArray eol = LineEnd(file);
  QByteArray out = file;
  if (at.keyLine) {
    const TextSpan name = KeyAndValue(r, at.keyLine->text).first;
    const QByteArray line = file.mid(name.begin, name.size()) + '=' + encodedValue;
    out.replace(at.keyLine->text.begin, at.keyLine->text.size(), line);
    return out;
  }
  const QByteArray keyLine = r.encode(key) + '=' + encodedValue;
  if (at.sectionFound) {
    // The new line ends as the line above it does, so that it cannot join a line end that
    // follows (a CR before the LF of an empty line would make one line end of the two). The
    // section's last line may be the file's last, without a line end.
    const qsizetype end = at.sectionEnd;
    const QByteArray above = LineEndBefore(file, end);
    out.insert(end, above.isEmpty() ? eol + keyLine + eol : keyLine + above);
    return out;
  }
  if (out.size() > r.firstLine() && !out.endsWith('\n') && !out.endsWith('\r')) out += eol;
  out += '[' + r.encode(section) + ']' + eol + keyLine + eol;
  return out;
}

std::optional<TextSpan> FindValue(const TextScanner& file, QStringView section, TextSpan key) {
  const Location at = Find(file, section, file.bytes(key));
  if (!at.keyLine) return std::nullopt;
  return KeyAndValue(file, at.keyLine->text).second;
}

QString ReadFileValue(const QString& path, QStringView section, QStringView key) {
  QFile file(path);
  // Unbuffered: the whole file is read at once, in one call for a file of a normal size.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  return ReadValue(file.readAll(), section, key);
}

WriteError WriteFileValue(const QString& path, QStringView section, QStringView key,
                          QStringView value) {
  return WriteFileValues(path, section, {{key.toString(), value.toString()}});
}

WriteError WriteFileValues(const QString& path, QStringView section, const KeyValues& values) {
  return WriteFileValues(path, section, [&values](const QByteArray&) { return values; });
}

WriteError WriteFileValues(const QString& path, QStringView section,
                           const std::function<KeyValues(const QByteArray& old)>& valuesFor) {
  QByteArray old;
  {
    QFile file(path);
    if (file.exists()) {
      if (!file.open(QIODevice::ReadOnly)) return WriteError::NotPermitted;
      old = file.readAll();
    }
  }
  QByteArray updated = old;
  for (const auto& [key, value] : valuesFor(old)) updated = WithValue(updated, section, key, value);
  if (updated == old) return WriteError::None;
  return WriteFileAtomically(path, updated);
}

}  // namespace quenvox::ini
