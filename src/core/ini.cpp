#include "core/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <optional>

#include "core/text.h"

namespace quenvox::ini {
namespace {

struct Span {
  qsizetype begin = 0;
  qsizetype end = 0;
  qsizetype size() const { return end - begin; }
};

struct Line {
  Span text;       // without the line end
  qsizetype next;  // where the following line begins
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// How the bytes of one file are walked: character by character in GBK (one, two or four
// bytes), byte by byte in UTF-8, where every byte of a multi-byte character is >= 0x80.
class Reader {
 public:
  explicit Reader(const QByteArray& file)
      : data_(file.constData()), size_(file.size()), utf8_(file.startsWith("\xEF\xBB\xBF")) {}

  bool utf8() const { return utf8_; }
  const char* data() const { return data_; }
  qsizetype size() const { return size_; }
  qsizetype firstLine() const { return utf8_ ? 3 : 0; }

  Line lineAt(qsizetype pos) const {
    qsizetype end = pos;
    while (end < size_ && data_[end] != '\n' && data_[end] != '\r') ++end;
    qsizetype next = end;
    if (next < size_ && data_[next] == '\r') ++next;
    if (next < size_ && data_[next] == '\n' && (next == end || data_[end] == '\r')) ++next;
    return {{pos, end}, next};
  }

  Span trimmed(Span s) const {
    while (s.begin < s.end && IsBlank(data_[s.begin])) ++s.begin;
    while (s.end > s.begin && IsBlank(data_[s.end - 1])) --s.end;
    return s;
  }

  qsizetype charSize(qsizetype pos, qsizetype end) const {
    const auto b = static_cast<unsigned char>(data_[pos]);
    if (utf8_ || b < 0x81 || b == 0xFF || pos + 1 >= end) return 1;
    const auto n = static_cast<unsigned char>(data_[pos + 1]);
    if (n >= 0x30 && n <= 0x39 && pos + 3 < end) return 4;
    return 2;
  }

  // The section name of a line "[name]", or nothing for any other line.
  std::optional<Span> sectionName(Span line) const {
    const Span t = trimmed(line);
    if (t.size() == 0 || data_[t.begin] != '[') return std::nullopt;
    std::optional<qsizetype> close;
    for (qsizetype i = t.begin + 1; i < t.end; i += charSize(i, t.end)) {
      if (data_[i] == ']') close = i;
    }
    if (!close) return std::nullopt;
    return trimmed(Span{t.begin + 1, *close});
  }

  // Splits a key line at its first "=" (never a GBK trail byte, which are 0x40 and above).
  std::pair<Span, Span> keyAndValue(Span line) const {
    for (qsizetype i = line.begin; i < line.end; ++i) {
      if (data_[i] == '=') return {trimmed(Span{line.begin, i}), trimmed(Span{i + 1, line.end})};
    }
    return {trimmed(line), Span{line.end, line.end}};
  }

  // Whether the bytes of s spell `name` (already encoded for this file), ASCII letters in any
  // case, every other character exactly.
  bool nameEquals(Span s, const QByteArray& name) const {
    if (s.size() != name.size()) return false;
    for (qsizetype i = s.begin; i < s.end;) {
      const qsizetype n = charSize(i, s.end);
      const char* a = data_ + i;
      const char* b = name.constData() + (i - s.begin);
      if (n == 1) {
        if (AsciiLower(*a) != AsciiLower(*b)) return false;
      } else if (std::memcmp(a, b, static_cast<size_t>(n)) != 0) {
        return false;
      }
      i += n;
    }
    return true;
  }

  QByteArray encode(QStringView text) const { return utf8_ ? text.toUtf8() : EncodeGbk(text); }
  QString decode(Span s) const {
    return utf8_ ? QString::fromUtf8(data_ + s.begin, s.size())
                 : DecodeGbk(data_ + s.begin, s.size());
  }

 private:
  const char* data_;
  qsizetype size_;
  bool utf8_;
};

// Where a key is, or would go, in a file.
struct Location {
  bool sectionFound = false;
  std::optional<Line> keyLine;  // the first matching key of the first matching section
  qsizetype sectionEnd = 0;     // just after the last non-blank line of that section
};

Location Find(const Reader& r, QStringView section, QStringView key) {
  const QByteArray sectionName = r.encode(section);
  const QByteArray keyName = r.encode(key);
  Location found;
  bool inSection = false;
  for (qsizetype pos = r.firstLine(); pos < r.size();) {
    const Line line = r.lineAt(pos);
    pos = line.next;
    if (const std::optional<Span> name = r.sectionName(line.text)) {
      if (inSection) break;
      inSection = r.nameEquals(*name, sectionName);
      if (inSection) {
        found.sectionFound = true;
        found.sectionEnd = line.next;
      }
      continue;
    }
    if (!inSection || r.trimmed(line.text).size() == 0) continue;
    found.sectionEnd = line.next;
    if (r.nameEquals(r.keyAndValue(line.text).first, keyName)) {
      found.keyLine = line;
      break;
    }
  }
  return found;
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
  const Reader r(file);
  const Location at = Find(r, section, key);
  if (!at.keyLine) return {};
  return r.decode(r.keyAndValue(at.keyLine->text).second);
}

QByteArray WithValue(const QByteArray& file, QStringView section, QStringView key,
                     QStringView value) {
  const Reader r(file);
  const Location at = Find(r, section, key);
  const QByteArray encodedValue = r.encode(OneLine(value));
  const QByteArray eol = LineEnd(file);
  QByteArray out = file;
  if (at.keyLine) {
    const Span name = r.keyAndValue(at.keyLine->text).first;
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
