/*
 * Adds, edits, moves and removes the user's own stations, and gathers a category's stations for
 * export. A draft is first tidied and checked by Clean; one that fails goes back with its reason
 * and changes nothing. One that passes reaches the selection through ChangeOwnStations, whose
 * result becomes Stored or NotSaved. A move is an edit with another category, and an edit that
 * changes the page is an add followed by a removal.
 */
#include "stations/own_station_edit.h"

#include <QFileInfo>
#include <QSet>

#include "core/text.h"
#include "engine/engine_address.h"
#include "stations/station_list.h"

namespace quenvox {
namespace {

// What the draft's texts become in the file, and whether they may go there.
struct CleanDraft {
  PlaylistStation station;
  // Stored here means only that the draft passed; nothing is written yet.
  StationEditOutcome check;
};

CleanDraft Clean(const StationDraft& draft) {
  // Brackets go before the trim, so "[ News ]" becomes "News" and "[]" ends up empty and is
  // refused.
  PlaylistStation station{CleanTitle(draft.name).trimmed(),
                          {draft.address.trimmed()},
                          CleanTitle(draft.category).remove(u'[').remove(u']').trimmed()};
  // The first failure wins: a draft with neither name nor address reports MissingName.
  const StationEditOutcome check =
      station.name.isEmpty()                         ? StationEditOutcome::MissingName
      : station.category.isEmpty()                   ? StationEditOutcome::MissingCategory
      : !isStationAddress(station.addresses.first()) ? StationEditOutcome::BadAddress
                                                     : StationEditOutcome::Stored;
  return {std::move(station), check};
}

StationEditOutcome Written(bool written) {
  return written ? StationEditOutcome::Stored : StationEditOutcome::NotSaved;
}

}  // namespace

QStringList OwnTargetCategories(const StationSelection& selection, ListPage page) {
  // Own categories lead the list: with an ownCount of 3, rows 0 to 2 are taken.
  QStringList names = selection.categories(page).mid(0, selection.ownCount(page));
  names.removeAll(QString::fromUtf16(kRecentCategory));
  return names;
}

StationDraft NewStationDraft(const StationSelection& selection, ListPage page) {
  const QString selected = selection.categoryName(page);
  const bool own = selection.IsOwnCategory(page, selection.categoryRow(page)) &&
                   selected != QString::fromUtf16(kRecentCategory);
  return {{}, {}, own ? selected : QString::fromUtf16(kDefaultOwnCategory), page};
}

StationDraft DraftOf(const PlaylistStation& station, ListPage page) {
  return {station.name, station.addresses.value(0), station.category, page};
}

StationEditOutcome AddOwnStation(StationSelection& selection, const StationDraft& draft) {
  CleanDraft clean = Clean(draft);
  if (clean.check != StationEditOutcome::Stored) return clean.check;
  return Written(selection.ChangeOwnStations(
      draft.page, [&](OwnStations& own) { own.Add(std::move(clean.station)); }));
}

StationEditOutcome ReplaceOwnStation(StationSelection& selection, ListPage page,
                                     const PlaylistStation& station, const StationDraft& draft) {
  CleanDraft clean = Clean(draft);
  if (clean.check != StationEditOutcome::Stored) return clean.check;
  PlaylistStation& next = clean.station;
  // The draft holds only the first address, so the others are carried over behind it, without
  // repeats: A, B, C with A edited to B becomes B, C.
  for (const QString& address : station.addresses.mid(1)) {
    if (!next.addresses.contains(address)) next.addresses.append(address);
  }
  if (draft.page == page) {
    // Looked up by the old category and name, since the draft may have changed both.
    return Written(selection.ChangeOwnStations(
        page, [&](OwnStations& own) { own.Replace(station.category, station.name, next); }));
  }
  // The station joins the new page before it leaves the old one: when the add fails, && skips the
  // removal and the old entry stays.
  const bool moved = selection.ChangeOwnStations(draft.page, [&](OwnStations& own) {
    own.Add(next);
  }) && RemoveOwnStation(selection, page, station);
  return Written(moved);
}

StationEditOutcome MoveOwnStation(StationSelection& selection, ListPage page,
                                  const PlaylistStation& station, const QString& category) {
  StationDraft draft = DraftOf(station, page);
  draft.category = category;
  return ReplaceOwnStation(selection, page, station, draft);
}

bool RemoveOwnStation(StationSelection& selection, ListPage page, const PlaylistStation& station) {
  return selection.ChangeOwnStations(
      page, [&](OwnStations& own) { own.Remove(station.category, station.name); });
}

QList<PlaylistStation> CategoryStations(const StationSelection& selection, ListPage page,
                                        int categoryRow) {
  const QString category = selection.categories(page).value(categoryRow);
  if (category.isEmpty()) return {};
  if (selection.IsOwnCategory(page, categoryRow)) {
    return selection.ownStations(page).stations(category);
  }
  const QString password = QString::fromUtf16(kListPassword);
  QList<PlaylistStation> stations;
  QSet<QString> seen;
  // The lookup goes by name, so a repeated name is taken once; a name without an address is left
  // out.
  for (const QString& name : ListKeys(ListPath(page), password, category).names) {
    if (name.isEmpty() || seen.contains(name)) continue;
    seen.insert(name);
    const QString address = LookupValue(ListPath(page), password, category, name);
    if (!address.isEmpty()) stations.append({name, {address}, category});
  }
  return stations;
}

// Only the last extension counts, in upper or lower case: "a.b.PLS" gives Pls, while "list.txt" or
// a name without one gives M3u8.
PlaylistWriteFormat ExportFormatOf(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == u"pls") return PlaylistWriteFormat::Pls;
  if (extension == u"xspf") return PlaylistWriteFormat::Xspf;
  return PlaylistWriteFormat::M3u8;
}

WriteError ExportCategory(const StationSelection& selection, ListPage page, int categoryRow,
                          const QString& path) {
  return WriteFileAtomically(
      path, WritePlaylist(ExportFormatOf(path), CategoryStations(selection, page, categoryRow)));
}

}  // namespace quenvox
