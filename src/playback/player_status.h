#pragma once

#include <QString>

namespace quenvox {

class MainWindow;
class MediaEngine;
class PlaybackController;

// The status line's text for an open state (0..21) and a play state (0..11); a number outside
// the range gives the empty text. Both are shown after one space.
QString OpenStateText(int state);
QString PlayStateText(int state);

// Turns what the engine reports into what the main window shows: the status line, the time
// label, the progress slider, the play button's picture and the now-playing line.
class PlayerStatus {
 public:
  PlayerStatus(MainWindow& window, MediaEngine& engine, PlaybackController& playback);

  void OnOpenStateChange(int state);
  void OnStatusChange();
  void RealTimeTick();
  void BufferingTick();
  void NowPlayingTick();
  // Shows a page of the vendor web server over the video area; playback goes on behind it.
  void ShowInfoPage(const QString& path);
  void HideInfoPage();

 private:
  // The status line: a state's text after one space, or a whole line.
  void SetStatus(const QString& text);
  void SetStatusLine(const QString& line);

  MainWindow& w_;
  MediaEngine& engine_;
  PlaybackController& playback_;
};

}  // namespace quenvox
