#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace quenvox {

class PlaybackController;
class PlayerStatus;
class StationSelection;
class TrackNavigator;

// The MPRIS playback status for an engine play state: "Playing" while a station or file runs
// (buffering and reconnecting included), "Paused", else "Stopped".
QString MprisPlaybackStatus(int playState);
// The MPRIS metadata of what plays: a track id, xesam:title (the stream title, else the name)
// and, when a stream title is known, the station's name as xesam:artist. Empty when nothing plays.
QVariantMap MprisMetadata(const QString& name, const QString& title);

// Whether the session names a bus to connect to: an address, or the bus socket in the runtime
// folder. Without one there are no desktop services, quietly.
bool SessionBusNamed(const QString& address, const QString& runtimeDir);
// SessionBusNamed for this process's environment. Without a bus named, connecting would start a
// bus of its own (dbus-launch) that outlives the program.
bool SessionBusNamedHere();

// The player on the desktop's session bus as org.mpris.MediaPlayer2.quenvox, so that media keys
// and the desktop's player controls reach it. It talks to the playback layer; raising the windows
// and ending the program go out as requests. Without a session bus it does nothing.
// The calls of the desktop reach it as the registered object: its D-Bus context answers them.
class MprisService : public QObject, public QDBusContext {
  Q_OBJECT

 public:
  MprisService(PlaybackController& playback, PlayerStatus& status, TrackNavigator& navigator,
               StationSelection& selection, QObject* parent = nullptr);

  // Registers on the session bus; false when there is none or the name is taken.
  bool Register();

  PlaybackController& playback() const { return playback_; }
  TrackNavigator& navigator() const { return navigator_; }
  QString playbackStatus() const { return MprisPlaybackStatus(playState_); }
  // A programme from the guide stands for the title a station does not send.
  QVariantMap metadata() const {
    return MprisMetadata(name_, title_.isEmpty() ? programme_ : title_);
  }
  bool canSeek() const;
  bool canPause() const;
  qint64 positionMicroseconds() const;

 Q_SIGNALS:
  // The desktop asks for the player's windows, or for the program to end.
  void raiseRequested();
  void quitRequested();

 private:
  // Emits org.freedesktop.DBus.Properties.PropertiesChanged for the player interface.
  void NotifyChanged(const QVariantMap& properties);

  PlaybackController& playback_;
  PlayerStatus& status_;
  TrackNavigator& navigator_;
  int playState_ = 0;
  QString name_;
  QString title_;
  QString programme_;
};

}  // namespace quenvox
