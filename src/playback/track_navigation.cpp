#include "playback/track_navigation.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include "core/app_paths.h"
#include "core/trace.h"
#include "engine/media_engine.h"
#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "stations/channel_extras.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr int kLoopForever = 999;

// Lets engine events queued by a stop run before the next step; the user's input waits.
void LetPendingEventsRun() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// main/player 1: a station plays as soon as the user selects it.
bool SingleClickPlays() {
  return Config().ReadInt(keys::kPlayer) == 1;
}

// The headers a television channel's side file names for it; none for a radio station.
RequestHeaders HeadersOf(ListPage page, const QString& name) {
  if (page != ListPage::Tv) return {};
  const ChannelExtras extras = ChannelExtrasFile(ChannelExtrasFile::DefaultPath()).Channel(name);
  return {extras.userAgent, extras.referrer};
}

}  // namespace

int NeighbourRow(int row, int count, int step) {
  if (row < 0) return -1;
  const int target = row + step;
  return target >= 0 && target < count ? target : -1;
}

TrackNavigator::TrackNavigator(MediaEngine& engine, PlaybackController& playback,
                               StationSelection& selection, QObject* parent)
    : QObject(parent), engine_(engine), playback_(playback), selection_(selection) {}

void TrackNavigator::PlaySelectedStation(ListPage page) {
  playback_.StopAndClose();
  // The station playing is stopped, not started again; without a selection nothing starts.
  if (selection_.stationRow(page) < 0 || selection_.IsLastStarted(page)) return;
  const PlaylistStation station = selection_.SelectedStation(page);
  if (!playback_.OpenStation(station.addresses, HeadersOf(page, station.name))) {
    return;  // nothing started
  }
  selection_.MarkStarted(page);
  ShowStarted(page, station);
}

bool TrackNavigator::PlayStation(ListPage page, const PlaylistStation& station) {
  playback_.StopAndClose();
  if (!playback_.OpenStation(station.addresses, HeadersOf(page, station.name))) return false;
  ShowStarted(page, station);
  return true;
}

void TrackNavigator::PlayTypedAddress(const QString& typed) {
  const QString address = typed.trimmed();
  playback_.StopAndClose();
  if (playback_.OpenStationAddress(address)) {
    ShowStarted(selection_.currentPage(), {address, {address}, {}});
  }
}

void TrackNavigator::ShowStarted(ListPage page, const PlaylistStation& station) {
  // The page is known before the name is told.
  selection_.NoteStarted(page, station);
  selection_.setNowPlaying(station.name);
  Q_EMIT trayTipChanged(
      NowPlayingTip(page == ListPage::Radio ? u"\r\n正在播放 - " : u"\r\n正在播放:", station.name));
}

void TrackNavigator::TogglePlayingFavourite() {
  if (selection_.playing().addresses.isEmpty()) return;
  selection_.ToggleFavourite(selection_.playingPage(), selection_.playing());
}

void TrackNavigator::OnStationSelected(ListPage page) {
  if (SingleClickPlays()) PlaySelectedStation(page);
}

void TrackNavigator::OnStationActivated(ListPage page, bool selectedByPress) {
  if (selectedByPress && SingleClickPlays()) return;
  PlaySelectedStation(page);
}

void TrackNavigator::Step(int step) {
  LetPendingEventsRun();
  const ListPage page = selection_.currentPage();
  const int target =
      NeighbourRow(selection_.stationRow(page), selection_.stations(page).size(), step);
  if (target >= 0) {
    playback_.StopAndClose();
    selection_.SelectStation(page, target);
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
  const ListPage page = selection_.currentPage();
  if (selection_.categoryRow(page) >= 0) {
    QRandomGenerator& random = *QRandomGenerator::global();
    selection_.SelectCategory(page, random.bounded(selection_.categories(page).size()));
    playback_.StopAndClose();
    const int count = selection_.stations(page).size();
    if (count > 0) {  // an empty category plays nothing
      selection_.SelectStation(page, random.bounded(count));
      PlaySelectedStation(page);
    }
  }
  LetPendingEventsRun();
}

void TrackNavigator::ApplyLooping(int value) {
  if (value != 0 && value != 1) return;
  const int count = value == 1 ? kLoopForever : 1;
  engine_.settings().setPlayCount(count);
  Trace(u"playcount", QString::number(count));
}

}  // namespace quenvox
