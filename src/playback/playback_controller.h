#pragma once

#include <QString>

namespace quenvox {

class MainWindow;
class MediaEngine;

// Slider arithmetic of the main window's controls, in pure form.
// Balance from the hidden balance slider (0..20, centre 10): -100..100 in steps of 10.
int BalanceFromSlider(int position);
// The seek target of a press at x on a progress slider w pixels wide with maximum m. Targets
// below 0 or above m are passed on; the engine keeps seeks inside the item.
int SeekTargetFromClick(int x, int width, int maximum);

// Between the main window's playback controls and the engine: opening addresses, play and
// pause, stop, seeking, volume, balance and mute.
class PlaybackController {
 public:
  PlaybackController(MainWindow& window, MediaEngine& engine);

  // An empty address asks for a file with the open-file dialog.
  void OpenMedia(const QString& address);
  void StartMedia(const QString& address);
  void RememberOpenDirectory(const QString& path);
  void ApplyVolume();
  void ApplyBalance();
  void ResetSound();
  void RefreshMediaInfo();
  void TogglePlayPause();
  void StopPlayback();
  void ToggleMute();
  void ToggleFullScreen();
  void SeekFromClick(int x);
  // A dropped file starts as it is: no existence test; the engine refuses what it cannot open.
  void PlayDroppedFile(const QString& path);

  // Whole seconds of the current item; 0 for a live stream or while unknown.
  int mediaDuration() const { return mediaDuration_; }
  // The local file last opened from the dialog or dropped; empty before the first.
  const QString& lastLocalFile() const { return lastLocalFile_; }
  bool muted() const { return muted_; }

 private:
  MainWindow& w_;
  MediaEngine& engine_;
  int mediaDuration_ = 0;
  QString lastLocalFile_;
  bool muted_ = false;
};

}  // namespace quenvox
