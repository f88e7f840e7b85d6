#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>

#include "core/file_write.h"
#include "core/text_scan.h"

namespace quenvox::ini {

// INI files with the private-profile rules of the platform the settings file comes from:
// - section and key names match without regard to ASCII letter case;
// - the first matching section and, within it, the first matching key win;
// - blanks around names and values are dropped; a missing file, section or key reads as "";
// - a line "[name]" opens a section (the name ends at the line's last "]"); any other non-blank
//   line is a key, "key=value" or a bare key with the empty value; keys above the first section
//   belong to none;
// - the file is GBK text unless it starts with a UTF-8 byte-order mark; names are matched on the
//   decoded characters, so a GBK trail byte that looks like "[", "]" or a letter is never
//   mistaken for one.
// A write changes only the line of its key (or adds the key at the end of its section, or the
// section at the end of the file); every other byte of the file stays as it was.

QString ReadValue(const QByteArray& file, QStringView section, QStringView key);
// The file's new contents. Line breaks in the value become blanks, so a value cannot add lines.
QByteArray WithValue(const QByteArray& file, QStringView section, QStringView key,
                     QStringView value);

// The keys and values of the first section `section`, in file order (duplicates included);
// none when there is no such section. One pass over the file.
QList<std::pair<QString, QString>> ReadSection(const QByteArray& file, QStringView section);

// Of each of `sections`, the value of `key` in the first section of that name, as ReadValue
// reads it: one pass over the file, whatever the number of sections. Keyed by the names as
// given; a name without such a section or key is not in the answer.
QHash<QString, QString> ReadValues(const QByteArray& file, const QStringList& sections,
                                   QStringView key);

// A section as a whole: its keys and values in the order they are written.
struct SectionValues {
  QString name;
  QList<std::pair<QString, QString>> values;
};
// The file's new contents with each of `sections` (of a name given twice, the last) in place of the
// lines of the first section of its name, or added at the end of the file in the given order. The
// lines of the sections it replaces (keys, comments, blank lines) are dropped; every other byte
// stays. One pass over the file, whatever the number of sections, so that a file of many sections
// is rewritten in linear time. Line breaks in values become blanks, as in WithValue.
QByteArray WithSections(const QByteArray& file, const QList<SectionValues>& sections);

// The value of `key` (a span of the file's own text, matched as ReadValue matches a key spelled
// that way) in the first section `section`: the span ReadValue would decode, or nothing when the
// section has no such key. For look-ups of names the file itself holds, without decoding them.
std::optional<TextSpan> FindValue(const TextScanner& file, QStringView section, TextSpan key);

// The same on a file on disk. The write is atomic (WriteFileAtomically) and keeps the old file
// when it is read-only or cannot be replaced; it reports why the value was not stored.
QString ReadFileValue(const QString& path, QStringView section, QStringView key);
WriteError WriteFileValue(const QString& path, QStringView section, QStringView key,
                          QStringView value);
// Several keys of one section in one write, in the given order (of a key given twice, the last).
using KeyValues = QList<std::pair<QString, QString>>;
WriteError WriteFileValues(const QString& path, QStringView section, const KeyValues& values);
// The same with values made from the file as it is (empty when there is none), read once.
WriteError WriteFileValues(const QString& path, QStringView section,
                           const std::function<KeyValues(const QByteArray& old)>& valuesFor);

}  // namespace quenvox::ini
