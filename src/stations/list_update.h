#pragma once

#include <QByteArray>
#include <QString>

namespace quenvox {

class StationSelection;

// Writes a list file atomically: a failed write leaves the old file. Reports success.
bool WriteListFile(const QString& path, const QByteArray& contents);
// Replaces a list file that exists with new contents, as WriteListFile does. A missing file is not
// created. Reports whether the new contents are in place.
bool ReplaceListFile(const QString& path, const QByteArray& contents);

// The station list window's menu: fresh lists from the vendor web server, or the built-in ones
// after a confirmation. Both refill the lists when they succeed.
void UpdateStationLists(StationSelection& selection);
void ResetStationLists(StationSelection& selection);

}  // namespace quenvox
