#include "playback/track_navigation.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include "core/app.h"
#include "playback/playback_controller.h"
#include "shell/main_window.h"
#include "stations/station_list.h"
#include "stations/station_list_window.h"

namespace quenvox {
namespace {

constexpr int kLoopForever = 999;

// Lets engine events queued by a stop run before the next step; the user's input waits.
void LetPendingEventsRun() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

int NeighbourRow(int row, int count, int step) {
  if (row < 0) return -1;
  const int target = row + step;
  return target >= 0 && target < count ? target : -1;
}

TrackNavigator::TrackNavigator(MainWindow& window, MediaEngine& engine,
                               PlaybackController& playback)
    : w_(window), engine_(engine), playback_(playback) {}

void TrackNavigator::StopAndClose() {
  engine_.controls().stop();
  engine_.close();
}

void TrackNavigator::PlaySelectedStation(ListPage page) {
  StationListWindow& lists = *w_.stationListWindow();
  QListWidget* stations = lists.stationList(page);
  int& last = page == ListPage::Radio ? lists.lastRadioIndex : lists.lastTvIndex;
  StopAndClose();
  const int row = stations->currentRow();
  if (row == last) return;
  const QListWidgetItem* category = lists.categoryList(page)->currentItem();
  const QListWidgetItem* station = stations->item(row);
  const QString name = station ? station->text() : QString();
  playback_.OpenMedia(LookupValue(lists.listPath(page), QString::fromUtf16(kListPassword),
                                  category ? category->text() : QString(), name));
  lists.记录标题标签->setText(name);
  last = row;
  const QString separator =
      page == ListPage::Radio ? QStringLiteral("\r\n正在播放 - ") : QStringLiteral("\r\n正在播放:");
  w_.ShowTrayIcon(w_.windowTitle() + separator + name);
}

void TrackNavigator::Step(int step) {
  LetPendingEventsRun();
  StationListWindow& lists = *w_.stationListWindow();
  const ListPage page = lists.currentPage();
  QListWidget* stations = lists.stationList(page);
  const int target = NeighbourRow(stations->currentRow(), stations->count(), step);
  if (target >= 0) {
    StopAndClose();
    StationListWindow::SelectRow(stations, target);
    PlaySelectedStation(page);
  }
  LetPendingEventsRun();
}

void TrackNavigator::NextStation() {
  Step(1);
}

void TrackNavigator::PreviousStation() {
  Step(-1);
}

void TrackNavigator::RandomStation() {
  LetPendingEventsRun();
  StationListWindow& lists = *w_.stationListWindow();
  const ListPage page = lists.currentPage();
  QListWidget* categories = lists.categoryList(page);
  if (categories->currentRow() >= 0) {
    QRandomGenerator& random = *QRandomGenerator::global();
    StationListWindow::SelectRow(categories, random.bounded(categories->count()));
    lists.FillStationList(page);
    StopAndClose();
    QListWidget* stations = lists.stationList(page);
    if (stations->count() > 0) {  // an empty category plays nothing
      StationListWindow::SelectRow(stations, random.bounded(stations->count()));
      PlaySelectedStation(page);
    }
  }
  LetPendingEventsRun();
}

void TrackNavigator::ApplyLooping(int value) {
  if (value == 1) engine_.settings().setPlayCount(kLoopForever);
  if (value == 0) engine_.settings().setPlayCount(1);
}

}  // namespace quenvox
