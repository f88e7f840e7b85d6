#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "engine/media_engine.h"
#include "playback/source_rotation.h"

namespace quenvox {

class PlayerStatus;

// Slider arithmetic of the main window's controls, in pure form.
// Balance from the balance slider's position (0..20, centre 10): -100..100 in steps of 10.
int BalanceFromSlider(int position);
// The seek target of a press at x on a progress slider w pixels wide with maximum m. Targets
// below 0 or above m are passed on; the engine keeps seeks inside the item.
int SeekTargetFromClick(int x, int width, int maximum);

// Between the player's controls and the engine: opening addresses, play and pause, stop,
// seeking, volume, balance, mute and full screen. Values come in through its operations; what
// the controls must show goes out through signals and through PlayerStatus.
class PlaybackController : public QObject {
  Q_OBJECT

 public:
  PlaybackController(MediaEngine& engine, PlayerStatus& status, QObject* parent = nullptr);

  // Starts a network address or an existing local file (classifyAddress) and returns true. A
  // local file that does not exist is reported by fileMissing; an empty address, one above 8192
  // characters, or one with a scheme the player does not open ("javascript:", "file://") shows
  // that it cannot be opened; a bare name starts nothing.
  bool OpenMedia(const QString& address);
  // Starts an address a station list could hold (a network address) as OpenMedia does; any other
  // address shows that it cannot be opened.
  bool OpenStationAddress(const QString& address);
  // Opens the first of a station's addresses that can be started (a network address or an
  // existing local file); when the engine cannot open it, or it fails while it plays (its
  // reconnects used up), the next one is started before the failure is shown (SourceRotation).
  // The status line tells which of several plays. When none can be started, the first one is
  // opened as OpenMedia opens it, which tells why. `headers` go with every request for the
  // station; an empty value takes the default of config.ini.
  bool OpenStation(const QStringList& addresses, const RequestHeaders& headers = {});
  void StartMedia(const QString& address);
  void RememberOpenDirectory(const QString& path);
  // The volume slider's value, 0..100: applied and stored as main/vol.
  void SetVolume(int volume);
  // The balance slider's position, 0..20 with the centre at 10.
  void SetBalancePosition(int position);
  // The share of the volume the engine plays at (0..1, a fade), the slider and main/vol staying
  // as they are.
  void SetVolumeShare(double share);
  // The volume as set, the balance centred: every open starts so.
  void ResetSound();
  // Pauses what plays (not a live stream) or plays on; after a close, plays the address last
  // started again.
  void TogglePlayPause();
  void StopPlayback();
  void ToggleMute();
  void ToggleFullScreen();
  void EnterFullScreen();
  void LeaveFullScreen();
  // A press x pixels into the progress slider, `width` pixels wide.
  void SeekFromClick(int x, int width);
  // To a second of the item, or by seconds from where it plays; only an item with a length seeks.
  void SeekTo(int seconds);
  void SeekBy(int seconds);
  // A dropped file starts as it is: no existence test; the engine refuses what it cannot open.
  void PlayDroppedFile(const QString& path);
  // A file of the program's own (the alarm's tone) starts with the sound as set; it is kept out
  // of the play history and of the folder last opened.
  void PlayOwnFile(const QString& path);
  // Stops and drops what plays.
  void StopAndClose();

  int volume() const { return volume_; }
  int balancePosition() const { return balancePosition_; }
  bool muted() const { return muted_; }

 Q_SIGNALS:
  // OpenMedia was given a local file that does not exist: nothing started.
  void fileMissing(const QString& path);
  void volumeChanged(int volume);
  void balancePositionChanged(int position);
  void mutedChanged(bool muted);

 private:
  // What plays next is no station: no spare sources, no station headers, no source shown.
  void ForgetStation();
  void ApplyVolume();
  void SetEngineVolume();
  void ApplyBalance();
  // Gives the engine the address and plays it.
  void Start(const QString& address);
  bool OpenAddress(const QString& address);
  // The engine could not open what it was given, or it failed: the next source starts, if any.
  bool OpenSpareAddress();

  MediaEngine& engine_;
  PlayerStatus& status_;
  int volume_ = 0;
  double volumeShare_ = 1.0;
  int balancePosition_ = 10;
  bool muted_ = false;
  QString lastAddress_;     // the address last started
  SourceRotation sources_;  // of the station playing
  RequestHeaders headers_;  // of the station playing, as it names them
};

}  // namespace quenvox
