#pragma once

#include <QByteArray>
#include <QString>

namespace quenvox {

// Writes a list file (a station list, the advertisement list) atomically: a failed write leaves
// the old file. Reports success.
bool WriteListFile(const QString& path, const QByteArray& contents);
// Replaces a list file that exists with new contents, as WriteListFile does. A missing file is not
// created. Reports whether the new contents are in place.
bool ReplaceListFile(const QString& path, const QByteArray& contents);

}  // namespace quenvox
