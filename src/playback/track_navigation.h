#pragma once

namespace quenvox {

class MainWindow;
class MediaEngine;
class PlaybackController;
enum class ListPage;

// The row to move to from `row` in a list of `count` stations, or -1 when there is none: no
// wrap-around at either end, nothing without a selection.
int NeighbourRow(int row, int count, int step);

// Turns a station picked in the station list window into playback, and moves to the next,
// previous or a random station.
class TrackNavigator {
 public:
  TrackNavigator(MainWindow& window, MediaEngine& engine, PlaybackController& playback);

  // Stops what plays; unless the selected station is the one last started from that list,
  // looks up its address and starts it.
  void PlaySelectedStation(ListPage page);
  void NextStation();
  void PreviousStation();
  void RandomStation();
  // 1 loops the item, 0 plays it once, any other value leaves the play count as it is.
  void ApplyLooping(int value);

 private:
  void Step(int step);
  void StopAndClose();

  MainWindow& w_;
  MediaEngine& engine_;
  PlaybackController& playback_;
};

}  // namespace quenvox
