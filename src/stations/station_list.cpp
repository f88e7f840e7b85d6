#include "stations/station_list.h"

#include <QDir>
#include <QSet>
#include <QStringView>
#include <QThread>
#include <map>
#include <memory>
#include <optional>

#include "core/app_paths.h"
#include "core/background.h"
#include "core/text.h"
#include "core/text_scan.h"
#include "engine/engine_address.h"
#include "platform/protected_file.h"

namespace quenvox {

QStringView TrimBlanks(QStringView s) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (!s.isEmpty() && blank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && blank(s.back())) s.chop(1);
  return s;
}

namespace {

// The lines are walked as bytes (see TextScanner) and only the names and the URL returned are
// decoded.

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
  return TrimBlanks(name).toString();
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

// A category line as TextScanner::nameEquals compares it: the ASCII letters of its one-byte
// characters in lower case, every other character as it is. Lower case keeps a letter a letter,
// so the folded line splits into the same characters.
QByteArray FoldedName(const TextScanner& text, TextSpan line) {
  QByteArray folded;
  folded.reserve(line.size());
  for (qsizetype i = line.begin; i < line.end;) {
    const qsizetype n = text.charSize(i, line.end);
    const char c = text.at(i);
    if (n == 1) {
      folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    } else {
      folded += text.bytes({i, i + n});
    }
    i += n;
  }
  return folded;
}

// ASCII letters in lower case, every other character as it is.
QString AsciiLower(QString name) {
  for (QChar& c : name) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() - u'A' + u'a');
  }
  return name;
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

QList<QStringList> ListKeysOfSections(const QString& path, const QString& password,
                                      const QStringList& sections) {
  QList<QStringList> result(sections.size());
  ProtectedFile file;
  if (sections.isEmpty() || !file.open(ListFilePath(path), password)) return result;
  const TextScanner& text = file.text();
  // The stations of each category ListKeys enters (the first line that is exactly "[name]"), by
  // its name with ASCII letters in lower case, as ListKeys compares names. Nodes stay in place.
  std::map<QString, QStringList> entered;
  QStringList* stations = nullptr;
  while (!file.atEnd()) {
    const TextSpan line = file.readLineSpan();
    if (IsSectionLine(text, line)) {
      const QString name = CategoryName(text, line);
      stations = nullptr;
      if (text.nameEquals(line, '[' + text.encode(name) + ']')) {
        const auto [at, first] = entered.try_emplace(AsciiLower(name));
        if (first) stations = &at->second;
      }
    } else if (const std::optional<Station> station = StationAt(text, line); station && stations) {
      stations->append(text.decode(station->name));
    }
  }
  for (qsizetype i = 0; i < sections.size(); ++i) {
    const auto found = entered.find(AsciiLower(sections[i]));
    if (found != entered.end()) result[i] = found->second;
  }
  return result;
}

bool IsStationList(const QByteArray& bytes) {
  if (bytes.contains('\0') || !IsOurText(bytes)) return false;
  const TextScanner text(bytes);
  // The category lines met so far that ListKeys enters, folded: each line is looked up once.
  QSet<QByteArray> entered;
  bool inCategory = false;
  for (qsizetype pos = text.firstLine(); pos < text.size();) {
    const TextLine line = text.lineAt(pos);
    pos = line.next;
    if (IsSectionLine(text, line.text)) {
      // ListKeys looks for the first line that is exactly "[name]": a line with blanks or more
      // brackets, or a later one of the same name, gives the window no stations.
      const QByteArray exact = '[' + text.encode(CategoryName(text, line.text)) + ']';
      inCategory = false;
      if (text.nameEquals(line.text, exact)) {
        const QByteArray folded = FoldedName(text, line.text);
        inCategory = !entered.contains(folded);
        entered.insert(folded);
      }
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

void JudgeStationList(QByteArray bytes, QObject* context, std::function<void(bool)> judged) {
  RunInBackground<bool>(
      context, [bytes = std::move(bytes)] { return IsStationList(bytes); }, std::move(judged));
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
    // Cut at the first "=" only, so that a URL keeps the "=" of its query ("play?id=5"); blanks
    // around the name and the address ("name = URL") are not part of them.
    const std::optional<Station> station = StationAt(text, line);
    if (station && text.bytes(station->name) == name) {
      return text.decode({station->eq + 1, line.end}).trimmed();
    }
  }
  return defaultValue;
}

}  // namespace quenvox
