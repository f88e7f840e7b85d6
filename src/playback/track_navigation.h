#pragma once

#include <QObject>

namespace quenvox {

class MediaEngine;
class PlaybackController;
class StationSelection;
enum class ListPage;
struct PlaylistStation;

// The row to move to from `row` in a list of `count` stations, or -1 when there is none: no
// wrap-around at either end, nothing without a selection.
int NeighbourRow(int row, int count, int step);

// Turns a station picked in the station selection into playback, and moves to the next,
// previous or a random station of the page in view.
class TrackNavigator : public QObject {
  Q_OBJECT

 public:
  TrackNavigator(MediaEngine& engine, PlaybackController& playback, StationSelection& selection,
                 QObject* parent = nullptr);

  // Stops what plays; unless the selected station is the one last started from that list (the
  // same category and row), looks up its address and starts it. A station whose address does not
  // open is not marked as started.
  void PlaySelectedStation(ListPage page);
  // Stops what plays and starts the station (an imported one) as one of the page's list, trying
  // its addresses in order; the lists' selections stay as they are. False when none of its
  // addresses could be given to the engine.
  bool PlayStation(ListPage page, const PlaylistStation& station);
  // An address the user typed, blanks around it dropped: stops what plays and starts it as a
  // station named by its address, or shows that it cannot be opened when a station list could
  // not hold it.
  void PlayTypedAddress(const QString& typed);
  // The user selected a station: it plays when main/player is 1 (single-click play).
  void OnStationSelected(ListPage page);
  // The user activated the selected station (a double click): PlaySelectedStation. When the
  // double click's own first press selected it, single-click play has started it already, and
  // the gesture must not stop it again.
  void OnStationActivated(ListPage page, bool selectedByPress);
  void NextStation();
  void PreviousStation();
  void RandomStation();
  // Adds the station that plays to the favourites of the page it was started from, or removes
  // it from them; nothing before a station started.
  void TogglePlayingFavourite();
  // 1 loops the item, 0 plays it once, any other value leaves the play count as it is.
  void ApplyLooping(int value);

 Q_SIGNALS:
  // Line breaks are "\r\n".
  void trayTipChanged(const QString& tip);

 private:
  void Step(int step);
  // What plays is `station`, started from the list on `page`.
  void ShowStarted(ListPage page, const PlaylistStation& station);

  MediaEngine& engine_;
  PlaybackController& playback_;
  StationSelection& selection_;
};

}  // namespace quenvox
