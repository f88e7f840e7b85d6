#include "stations/station_selection.h"

#include "core/app_paths.h"
#include "core/name_order.h"
#include "stations/station_list.h"

namespace quenvox {

QString ListPath(ListPage page) {
  return page == ListPage::Radio ? Paths().radioListPath : Paths().tvListPath;
}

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
  lists_[Index(page)].lastStarted = {categoryName(page), stationRow(page)};
}

bool StationSelection::IsLastStarted(ListPage page) const {
  const Started& last = lastStarted(page);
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
  if (sorted_) SortNames(names);
  List& list = lists_[Index(page)];
  list.categories = std::move(names);
  list.categoryRow = -1;
  Q_EMIT categoriesChanged(page);
}

void StationSelection::SetStations(ListPage page, QStringList names) {
  if (sorted_) SortNames(names);
  List& list = lists_[Index(page)];
  list.stations = std::move(names);
  list.stationRow = -1;
  Q_EMIT stationsChanged(page);
}

void StationSelection::FillCategoryLists() {
  for (ListPage page : kListPages) {
    SetCategories(page, ListSections(ListPath(page), QString::fromUtf16(kListPassword)).names);
  }
  if (!categories(ListPage::Radio).isEmpty()) {
    lists_[Index(ListPage::Radio)].categoryRow = 0;
    Q_EMIT categoryRowChanged(ListPage::Radio, 0);
  }
  FillStationList(ListPage::Radio);
}

void StationSelection::FillStationList(ListPage page) {
  SetStations(
      page, ListKeys(ListPath(page), QString::fromUtf16(kListPassword), categoryName(page)).names);
}

void StationSelection::Refill() {
  for (ListPage page : kListPages) {
    SetCategories(page, {});
    SetStations(page, {});
  }
  FillCategoryLists();
}

void StationSelection::SelectCategory(ListPage page, int row) {
  List& list = lists_[Index(page)];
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
  if (categoryRow(page) < 0 && !categories(page).isEmpty()) SelectCategory(page, 0);
}

QString StationSelection::StationAddress(ListPage page) const {
  return LookupValue(ListPath(page), QString::fromUtf16(kListPassword), categoryName(page),
                     stationName(page));
}

}  // namespace quenvox
