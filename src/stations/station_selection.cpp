/*
 * Keeps the categories, stations and selected rows of the radio and television pages, and the
 * user's own stations behind them. Filling reads the own file, joins its categories with those of
 * the station list, selects a row and lists that category's stations. Edits of own stations run
 * through one path: change a copy, write the file, replace the copy in memory, then refresh the
 * lists and signal. The per-page arrays share one index, and the own file has to be read before
 * the category names are built from it.
 */
#include "stations/station_selection.h"

#include <QFile>
#include <QFileInfo>

#include "core/app_paths.h"
#include "core/name_order.h"
#include "stations/station_list.h"

namespace quenvox {

QString ListPath(ListPage page) {
  return page == ListPage::Radio ? Paths().radioListPath : Paths().tvListPath;
}

QString OwnListPath(ListPage page) {
  const QFileInfo list(ListPath(page));
  return list.path() +
         (page == ListPage::Radio ? QStringLiteral("/myradio.ini") : QStringLiteral("/mytv.ini"));
}

namespace {

QString ListPassword() {
  return QString::fromUtf16(kListPassword);
}

}  // namespace

StationSelection::StationSelection(QObject* parent) : QObject(parent) {}

QString StationSelection::categoryName(ListPage page) const {
  const List& list = lists_[Index(page)];
  return list.categoryRow >= 0 ? list.categories.value(list.categoryRow) : QString();
}

QString StationSelection::stationName(ListPage page) const {
  const List& list = lists_[Index(page)];
  return list.stationRow >= 0 ? list.stations.value(list.stationRow) : QString();
}

void StationSelection::MarkStarted(ListPage page) {
  // The category is kept by name because its row shifts when own categories are added or removed
  // above it.
  lists_[Index(page)].lastStarted = {categoryName(page), stationRow(page)};
}

bool StationSelection::IsLastStarted(ListPage page) const {
  const Started& last = lastStarted(page);
  // With nothing selected and nothing started yet, -1 and an empty name match on both sides, so
  // this is true.
  return last.row == stationRow(page) && last.category == categoryName(page);
}

void StationSelection::setNowPlaying(const QString& name) {
  if (name == nowPlaying_) return;
  nowPlaying_ = name;
  Q_EMIT nowPlayingChanged(name);
}

void StationSelection::setSorted(bool on) {
  if (on == sorted_) return;
  sorted_ = on;
  Q_EMIT sortedChanged(on);
}

void StationSelection::SetCategories(ListPage page, QStringList names) {
  List& list = lists_[Index(page)];
  list.categories = std::move(names);
  // Reset before the signal, so a handler never sees the old row against the new names. Callers
  // that want a selection set the row afterwards and signal it separately.
  list.categoryRow = -1;
  Q_EMIT categoriesChanged(page);
}

void StationSelection::SetStations(ListPage page, QStringList names) {
  List& list = lists_[Index(page)];
  list.stations = std::move(names);
  list.stationRow = -1;
  Q_EMIT stationsChanged(page);
}

void StationSelection::ReadOwnStations(ListPage page) {
  QFile file(OwnListPath(page));
  // A file that cannot be opened counts as empty, which leaves the page without own stations.
  own_[Index(page)] =
      OwnStations::Parse(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  // Encoded anew instead of keeping the bytes read, so that ChangeOwnStations compares two outputs
  // of Encode and a mere difference in the file's layout is no change.
  ownBytes_[Index(page)] = own_[Index(page)].Encode();
  ++lists_[Index(page)].ownRevision;
}

QStringList StationSelection::CategoryNames(ListPage page) {
  QStringList own = own_[Index(page)].categories();
  // The two fixed categories are taken out before sorting and put back in front, so favourites are
  // always row 0 and recently played row 1, even when the own file has neither.
  own.removeAll(QString::fromUtf16(kFavouritesCategory));
  own.removeAll(QString::fromUtf16(kRecentCategory));
  QStringList shipped = ListSections(ListPath(page), ListPassword()).names;
  if (sorted_) {
    SortNames(own);
    SortNames(shipped);
  }
  own.prepend(QString::fromUtf16(kRecentCategory));
  own.prepend(QString::fromUtf16(kFavouritesCategory));
  // IsOwnCategory tells own rows from list rows by this count, so it has to be set together with
  // the names returned here.
  lists_[Index(page)].ownCount = own.size();
  return own + shipped;
}

QStringList StationSelection::StationNames(ListPage page, int categoryRow) const {
  const QString category = categories(page).value(categoryRow);
  if (categoryRow < 0) return {};
  QStringList names;
  if (IsOwnCategory(page, categoryRow)) {
    for (const PlaylistStation& station : own_[Index(page)].stations(category)) {
      names.append(station.name);
    }
    if (category == QString::fromUtf16(kRecentCategory)) return names;  // newest first
  } else {
    names = ListKeys(ListPath(page), ListPassword(), category).names;
  }
  if (sorted_) SortNames(names);
  return names;
}

QList<QStringList> StationSelection::StationsByCategory(ListPage page, bool own) const {
  const QStringList& names = categories(page);
  // With 3 own categories among 10, the own ones are rows 0 to 2 and the others rows 3 to 9; entry
  // i of the result belongs to row first + i.
  const int first = own ? 0 : ownCount(page);
  const int end = own ? ownCount(page) : static_cast<int>(names.size());
  QList<QStringList> stations;
  if (own) {
    // Own stations are already in memory, and StationNames keeps the recently played ones
    // unsorted.
    for (int row = first; row < end; ++row) stations.append(StationNames(page, row));
    return stations;
  }
  stations = ListKeysOfSections(ListPath(page), ListPassword(), names.mid(first, end - first));
  if (sorted_) {
    for (QStringList& listed : stations) SortNames(listed);
  }
  return stations;
}

void StationSelection::FillCategoryLists() {
  for (ListPage page : kListPages) {
    ReadOwnStations(page);
    SetCategories(page, CategoryNames(page));
  }
  const int first = FirstCategoryRow(ListPage::Radio);
  // Television gets no selected category here; SwitchListPage selects one when that page is shown.
  lists_[Index(ListPage::Radio)].categoryRow = first;
  Q_EMIT categoryRowChanged(ListPage::Radio, first);
  FillStationList(ListPage::Radio);
}

int StationSelection::FirstCategoryRow(ListPage page) const {
  const List& list = lists_[Index(page)];
  const bool favourites =
      !own_[Index(page)].stations(QString::fromUtf16(kFavouritesCategory)).isEmpty();
  // With 2 own categories of 7 and no favourites this gives row 2, the first of the station list.
  // If the station list has no categories, row 0 is taken, since row 2 would not exist.
  return favourites || list.ownCount >= list.categories.size() ? 0 : list.ownCount;
}

void StationSelection::FillStationList(ListPage page) {
  SetStations(page, StationNames(page, categoryRow(page)));
}

void StationSelection::Refill() {
  for (ListPage page : kListPages) {
    SetCategories(page, {});
    // FillCategoryLists does not touch the television stations, so without this the old ones would
    // stay listed.
    SetStations(page, {});
  }
  FillCategoryLists();
}

void StationSelection::SelectCategory(ListPage page, int row) {
  List& list = lists_[Index(page)];
  // A row outside the list becomes -1, and the station list is then emptied.
  list.categoryRow = row >= 0 && row < list.categories.size() ? row : -1;
  Q_EMIT categoryRowChanged(page, list.categoryRow);
  FillStationList(page);
}

void StationSelection::SelectStation(ListPage page, int row) {
  List& list = lists_[Index(page)];
  list.stationRow = row >= 0 && row < list.stations.size() ? row : -1;
  Q_EMIT stationRowChanged(page, list.stationRow);
}

void StationSelection::SwitchListPage(ListPage page) {
  if (page != page_) {
    page_ = page;
    Q_EMIT pageChanged(page);
  }
  // Checked even when the page was already in view, because a refill leaves television without a
  // category.
  if (categoryRow(page) < 0) SelectCategory(page, FirstCategoryRow(page));
}

QString StationSelection::StationAddress(ListPage page) const {
  return SelectedStation(page).addresses.value(0);
}

PlaylistStation StationSelection::SelectedStation(ListPage page) const {
  return StationAt(page, categoryRow(page), stationRow(page));
}

PlaylistStation StationSelection::StationAt(ListPage page, int categoryRow, int stationRow) const {
  const QString category = categories(page).value(categoryRow);
  // For the selected category the row counts in the names on view. Recently played may have moved
  // on since they were listed, so names built afresh could give another station for the same row.
  const QString name = categoryRow == this->categoryRow(page)
                           ? stations(page).value(stationRow)
                           : StationNames(page, categoryRow).value(stationRow);
  if (category.isEmpty() || name.isEmpty()) return {};
  if (IsOwnCategory(page, categoryRow)) {
    const PlaylistStation* station = own_[Index(page)].Find(category, name);
    return station ? *station : PlaylistStation{};
  }
  const QString address = LookupValue(ListPath(page), ListPassword(), category, name);
  // A station from the station list has at most one address; own stations may carry several.
  return {name, address.isEmpty() ? QStringList() : QStringList{address}, category};
}

void StationSelection::NoteStarted(ListPage page, const PlaylistStation& station) {
  // Set before the write, so the playing station is known to signal handlers and stays known if
  // the write fails.
  playing_ = station;
  playingPage_ = page;
  ChangeOwnStations(page, [&](OwnStations& own) {
    PlaylistStation recent = station;
    recent.category = QString::fromUtf16(kRecentCategory);
    own.PutFirst(recent, kRecentLimit);
  });
}

bool StationSelection::IsFavourite(ListPage page, const QString& name) const {
  return own_[Index(page)].Find(QString::fromUtf16(kFavouritesCategory), name) != nullptr;
}

bool StationSelection::ToggleFavourite(ListPage page, const PlaylistStation& station) {
  const bool was = IsFavourite(page, station.name);
  const QString favourites = QString::fromUtf16(kFavouritesCategory);
  const bool written = ChangeOwnStations(page, [&](OwnStations& own) {
    if (was) {
      own.Remove(favourites, station.name);
    } else {
      PlaylistStation favourite = station;
      favourite.category = favourites;
      own.Add(favourite);
    }
  });
  // After a successful write the state is the opposite of before; after a failed one it is
  // unchanged. Was a favourite and written gives false, was one and not written gives true.
  return written != was;
}

bool StationSelection::ChangeOwnStations(ListPage page,
                                         const std::function<void(OwnStations&)>& change) {
  OwnStations changed = own_[Index(page)];
  change(changed);
  const QByteArray bytes = changed.Encode();
  // An edit that changes nothing succeeds without a write, a signal or a new revision.
  if (bytes == ownBytes_[Index(page)]) return true;
  return StoreOwnStations(page, std::move(changed), bytes);
}

bool StationSelection::StoreOwnStations(ListPage page, OwnStations own, const QByteArray& bytes) {
  const WriteError error = WriteFileAtomically(OwnListPath(page), bytes);
  if (error != WriteError::None) {
    Q_EMIT ownStationsNotSaved(page, error);
    return false;
  }
  // Memory follows the file: the copy, its bytes and the revision change after the write has
  // succeeded and before any handler runs.
  own_[Index(page)] = std::move(own);
  ownBytes_[Index(page)] = bytes;
  ++lists_[Index(page)].ownRevision;
  ShowOwnChange(page);
  Q_EMIT ownStationsChanged(page);
  return true;
}

void StationSelection::ShowOwnChange(ListPage page) {
  // Read first, because SetCategories clears the row. Finding the category again by name matters:
  // a new own category moves those of the station list from row 2 on to row 3 on. A category that
  // is gone gives -1.
  const QString selected = categoryName(page);
  const QStringList names = CategoryNames(page);
  if (names != categories(page)) {
    SetCategories(page, names);
    List& list = lists_[Index(page)];
    list.categoryRow = selected.isEmpty() ? -1 : names.indexOf(selected);
    Q_EMIT categoryRowChanged(page, list.categoryRow);
  } else if (selected == QString::fromUtf16(kRecentCategory) ||
             StationNames(page, categoryRow(page)) == stations(page)) {
    return;  // the rows the user sees do not move under the pointer
  }
  // Refilling drops the selected station, which is why the case of unchanged names returns before
  // this.
  FillStationList(page);
}

}  // namespace quenvox
