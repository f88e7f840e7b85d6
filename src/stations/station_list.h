#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

class QObject;

namespace quenvox {

// The password both station list files are opened with.
inline constexpr char16_t kListPassword[] = u"zw";

// Reading the station lists (data/radio.ini, data/tv.ini). A list is a sequence of category
// lines "[name]", each followed by station lines "name=URL"; lines above the first category and
// lines that are neither are ignored, and there are no comments. Every call reads the file anew
// from its first line and keeps nothing.
//
// A path without "/" names a file in the program directory.
// Blanks (trimmed from names) are the ASCII space and tab.

// The text without the blanks at either end.
QStringView TrimBlanks(QStringView s);

struct NameList {
  bool ok = false;  // false only when the file cannot be opened
  QStringList names;
};

// The category names in file order: each category line with every "[" and "]" removed, trimmed.
NameList ListSections(const QString& path, const QString& password = {});
// The station names of the first category whose line is exactly "[" + section + "]" (ASCII
// letters in any case, every other character exact, no trimming), in file order: the trimmed
// text before the first "=" of each line that holds one. Empty, and ok, when no such category.
NameList ListKeys(const QString& path, const QString& password, const QString& section);
// ListKeys for each of the sections, read in one pass: the station names of each, in the order
// of `sections`. Empty lists when the file cannot be opened.
QList<QStringList> ListKeysOfSections(const QString& path, const QString& password,
                                      const QStringList& sections);
// The URL of the first station named `key` (case matters) in that category: the text after the
// first "=" of its line, trimmed. `defaultValue` when the category or the station is missing;
// the empty text when the file cannot be opened.
QString LookupValue(const QString& path, const QString& password, const QString& section,
                    const QString& key, const QString& defaultValue = {});

// Whether downloaded bytes are a station list worth storing in place of the user's: GBK text
// (or UTF-8 with its byte-order mark) that decodes without error and holds no zero byte, with at
// least one category whose stations ListKeys reads (its line is exactly "[name]", the first of
// that name) holding a station whose address is a network address. A web page, binary data or
// UTF-8 text without the mark is not.
// Takes time in proportion to the size of the bytes.
bool IsStationList(const QByteArray& bytes);
// IsStationList on a thread of its own, for answers too large to judge between two events;
// `judged` gets the answer on the thread of `context`, and is dropped when `context` is gone.
void JudgeStationList(QByteArray bytes, QObject* context, std::function<void(bool)> judged);

}  // namespace quenvox
