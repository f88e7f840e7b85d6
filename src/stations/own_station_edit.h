#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/file_write.h"
#include "stations/playlist.h"
#include "stations/station_selection.h"

namespace quenvox {

// Own stations added, changed, moved and removed by hand, and categories exported as playlists.
// The station list window asks; these routines decide what changes and write it through the
// station selection, which shows the change and reports a file it cannot write.

// The own category a station added by hand goes to when no other is chosen.
inline constexpr char16_t kDefaultOwnCategory[] = u"我的电台";

// A station as the user enters it: one address, the category by name, the page.
struct StationDraft {
  QString name;
  QString address;
  QString category;
  ListPage page = ListPage::Radio;
};

enum class StationEditOutcome {
  Stored,
  MissingName,      // no name, or none the file can hold
  MissingCategory,  // no category, or none the file can hold
  BadAddress,       // not an address a station may have (engine/engine_address.h)
  NotSaved,         // the own stations file could not be written (the selection reported it)
};

// The categories of the page a station can be put in by hand: the own ones but the recently
// played, favourites first.
QStringList OwnTargetCategories(const StationSelection& selection, ListPage page);
// A new station for the page: in the selected own category, or in kDefaultOwnCategory when the
// selected category is the recently played or not an own one.
StationDraft NewStationDraft(const StationSelection& selection, ListPage page);
// The draft of a station shown: its first address.
StationDraft DraftOf(const PlaylistStation& station, ListPage page);

// Adds the draft to its page's own stations (trimmed; see OwnStations::Add). Nothing is stored
// unless the outcome is Stored.
StationEditOutcome AddOwnStation(StationSelection& selection, const StationDraft& draft);
// Puts the draft in place of `station`, an own station of `page`: the draft's address becomes the
// first and the station's other addresses follow. Moved to another page, it is added there first
// and then removed here.
StationEditOutcome ReplaceOwnStation(StationSelection& selection, ListPage page,
                                     const PlaylistStation& station, const StationDraft& draft);
// Moves an own station of the page to another own category (created when missing).
StationEditOutcome MoveOwnStation(StationSelection& selection, ListPage page,
                                  const PlaylistStation& station, const QString& category);
// Whether the own station is gone from its category (false when the file could not be written).
bool RemoveOwnStation(StationSelection& selection, ListPage page, const PlaylistStation& station);

// Every station of the page's category row with all its addresses, in file order: an own
// category's from the own file, a station list's from the list (the first address of each name,
// as the list plays it).
QList<PlaylistStation> CategoryStations(const StationSelection& selection, ListPage page,
                                        int categoryRow);
// The format a file name's extension asks for: PLS for .pls, XSPF for .xspf (any case), M3U8 for
// any other.
PlaylistWriteFormat ExportFormatOf(const QString& path);
// Writes the category as a playlist of the format the path's extension names (atomically).
WriteError ExportCategory(const StationSelection& selection, ListPage page, int categoryRow,
                          const QString& path);

}  // namespace quenvox
