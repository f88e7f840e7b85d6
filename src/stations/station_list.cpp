#include "stations/station_list.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/app_paths.h"
#include "core/text.h"
#include "core/text_scan.h"
#include "engine/engine_address.h"
#include "platform/protected_file.h"

namespace quenvox {
namespace {

// The lines are walked as bytes (see TextScanner) and only the names and the URL returned are
// decoded.

QStringView Trimmed(QStringView s) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (!s.isEmpty() && blank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  return s;
}

// A category line: trimmed, its first character is "[" and its last "]".
bool IsSectionLine(const TextScanner& text, TextSpan line) {
  const TextSpan t = text.trimmed(line);
  return t.size() > 0 && text.at(t.begin) == '[' && text.lastOf(t, ']') == t.end - 1;
}

// The line with every "[" and "]" removed, trimmed.
QString CategoryName(const TextScanner& text, TextSpan line) {
  QString name;
  qsizetype run = line.begin;  // the characters since the last bracket
  for (qsizetype i = line.begin; i < line.end;) {
    const qsizetype n = text.charSize(i, line.end);
    if (n == 1 && (text.at(i) == '[' || text.at(i) == ']')) {
      name += text.decode({run, i});
      run = i + 1;
    }
    i += n;
  }
  name += text.decode({run, line.end});
  return Trimmed(name).toString();
}

// There is no Windows directory here: a bare file name is looked for in the folder of the user's
// lists (the program directory in a writable runnable tree).
QString ListFilePath(const QString& path) {
  if (QDir::fromNativeSeparators(path).contains(u'/')) return path;
  return Paths().listDir + u'/' + path;
}

// Reads up to and including the category's line; false, at the end, when there is none.
bool EnterCategory(ProtectedFile& file, QStringView section) {
  const TextScanner& text = file.text();
  const QByteArray line = '[' + text.encode(section) + ']';
  while (!file.atEnd()) {
    if (text.nameEquals(file.readLineSpan(), line)) return true;
  }
  return false;
}

// The name of a station line, the text before its first "=", and where that "=" is.
struct Station {
  TextSpan name;
  qsizetype eq;
};

std::optional<Station> StationAt(const TextScanner& text, TextSpan line) {
  const std::optional<qsizetype> eq = text.firstOf(line, '=');
  if (!eq) return std::nullopt;
  return Station{text.trimmed({line.begin, *eq}), *eq};
}

bool IsUtf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);  // the decoder runs when its result is taken
  return !utf8.hasError();
}

bool IsAscii(const QByteArray& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

// Whether the bytes are our kind of text: UTF-8 with its byte-order mark, or GBK that decodes
// without an invalid sequence. Chinese text in UTF-8 often decodes as GBK too (into other
// characters); real GBK text is almost never valid UTF-8, so text without the mark that is valid
// UTF-8 and not plain ASCII is taken for UTF-8.
bool IsListText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return IsUtf8(bytes);
  if (IsAscii(bytes)) return true;
  return !IsUtf8(bytes) && !DecodeGbk(bytes).contains(QChar::ReplacementCharacter);
}

}  // namespace

NameList ListSections(const QString& path, const QString& password) {
  NameList result;
  ProtectedFile file;
  if (!file.open(ListFilePath(path), password)) return result;
  result.ok = true;
  const TextScanner& text = file.text();
  while (!file.atEnd()) {
    const TextSpan line = file.readLineSpan();
    if (IsSectionLine(text, line)) result.names.append(CategoryName(text, line));
  }
  return result;
}

NameList ListKeys(const QString& path, const QString& password, const QString& section) {
  NameList result;
  ProtectedFile file;
  if (!file.open(ListFilePath(path), password)) return result;
  result.ok = true;
  if (!EnterCategory(file, section)) return result;
  const TextScanner& text = file.text();
  while (!file.atEnd()) {
    const TextSpan line = file.readLineSpan();
    if (IsSectionLine(text, line)) break;
    if (const std::optional<Station> station = StationAt(text, line)) {
      result.names.append(text.decode(station->name));
    }
  }
  return result;
}

bool IsStationList(const QByteArray& bytes) {
  if (bytes.contains('\0') || !IsListText(bytes)) return false;
  const TextScanner text(bytes);
  // The category lines met so far that ListKeys enters.
  std::vector<TextSpan> entered;
  bool inCategory = false;
  for (qsizetype pos = text.firstLine(); pos < text.size();) {
    const TextLine line = text.lineAt(pos);
    pos = line.next;
    if (IsSectionLine(text, line.text)) {
      // ListKeys looks for the first line that is exactly "[name]": a line with blanks or more
      // brackets, or a later one of the same name, gives the window no stations.
      const QByteArray exact = '[' + text.encode(CategoryName(text, line.text)) + ']';
      inCategory = text.nameEquals(line.text, exact) &&
                   std::none_of(entered.begin(), entered.end(),
                                [&](TextSpan seen) { return text.nameEquals(seen, exact); });
      if (inCategory) entered.push_back(line.text);
      continue;
    }
    const std::optional<Station> station = StationAt(text, line.text);
    if (inCategory && station &&
        classifyAddress(text.decode({station->eq + 1, line.text.end}).trimmed()) ==
            AddressKind::Network) {
      return true;
    }
  }
  return false;
}

QString LookupValue(const QString& path, const QString& password, const QString& section,
                    const QString& key, const QString& defaultValue) {
  ProtectedFile file;
  if (!file.open(ListFilePath(path), password)) return {};
  if (!EnterCategory(file, section)) return defaultValue;
  const TextScanner& text = file.text();
  // Names are equal exactly when their bytes are.
  const QByteArray name = text.encode(key);
  while (!file.atEnd()) {
    const TextSpan line = file.readLineSpan();
    if (IsSectionLine(text, line)) break;
    // Cut at the first "=" only, so that a URL keeps the "=" of its query ("play?id=5").
    const std::optional<Station> station = StationAt(text, line);
    if (station && text.bytes(station->name) == name) {
      return text.decode({station->eq + 1, line.end});
    }
  }
  return defaultValue;
}

}  // namespace quenvox
