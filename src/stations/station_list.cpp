#include "stations/station_list.h"

#include <QDir>
#include <QStringView>

#include "core/app.h"
#include "platform/protected_file.h"

namespace quenvox {
namespace {

// The lines are tested as decoded text: in the GBK bytes a trail byte can be "[", "]" or "\".

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

QStringView Trimmed(QStringView s) {
  while (!s.isEmpty() && IsBlank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && IsBlank(s.back())) s.chop(1);
  return s;
}

bool IsSectionLine(QStringView line) {
  const QStringView t = Trimmed(line);
  return !t.isEmpty() && t.front() == u'[' && t.back() == u']';
}

QString CategoryName(QStringView line) {
  QString name;
  name.reserve(line.size());
  for (QChar c : line) {
    if (c != u'[' && c != u']') name.append(c);
  }
  return Trimmed(name).toString();
}

char16_t AsciiLower(QChar c) {
  const char16_t u = c.unicode();
  return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u - u'A' + u'a') : u;
}

// Whether the untrimmed line is "[" + section + "]", ASCII letters in any case.
bool IsCategoryLine(QStringView line, QStringView section) {
  if (line.size() != section.size() + 2 || line.front() != u'[' || line.back() != u']') {
    return false;
  }
  const QStringView inner = line.sliced(1, section.size());
  for (qsizetype i = 0; i < inner.size(); ++i) {
    if (AsciiLower(inner[i]) != AsciiLower(section[i])) return false;
  }
  return true;
}

// There is no Windows directory here: a bare file name is looked for in the program directory.
QString ListFilePath(const QString& path) {
  if (QDir::fromNativeSeparators(path).contains(u'/')) return path;
  return ProgramDirectory() + u'/' + path;
}

// Reads up to and including the category's line; false, at the end, when there is none.
bool EnterCategory(ProtectedFile& file, QStringView section) {
  while (!file.atEnd()) {
    if (IsCategoryLine(file.readLine(), section)) return true;
  }
  return false;
}

}  // namespace

NameList ListSections(const QString& path, const QString& password) {
  NameList result;
  ProtectedFile file;
  if (!file.open(ListFilePath(path), password)) return result;
  result.ok = true;
  while (!file.atEnd()) {
    const QString line = file.readLine();
    if (IsSectionLine(line)) result.names.append(CategoryName(line));
  }
  return result;
}

NameList ListKeys(const QString& path, const QString& password, const QString& section) {
  NameList result;
  ProtectedFile file;
  if (!file.open(ListFilePath(path), password)) return result;
  result.ok = true;
  if (!EnterCategory(file, section)) return result;
  while (!file.atEnd()) {
    const QString line = file.readLine();
    if (IsSectionLine(line)) break;
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) result.names.append(Trimmed(QStringView(line).first(eq)).toString());
  }
  return result;
}

QString LookupValue(const QString& path, const QString& password, const QString& section,
                    const QString& key, const QString& defaultValue) {
  ProtectedFile file;
  if (!file.open(ListFilePath(path), password)) return {};
  if (!EnterCategory(file, section)) return defaultValue;
  while (!file.atEnd()) {
    const QString line = file.readLine();
    if (IsSectionLine(line)) break;
    // Cut at the first "=" only, so that a URL keeps the "=" of its query ("play?id=5"). Texts
    // decoded from the file are equal exactly when their GBK bytes are.
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && Trimmed(QStringView(line).first(eq)) == key) return line.sliced(eq + 1);
  }
  return defaultValue;
}

}  // namespace quenvox
