#include "desktop/mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>
#include <cmath>

#include "engine/engine_address.h"
#include "engine/media_engine.h"
#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "playback/track_navigation.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kServiceName[] = "org.mpris.MediaPlayer2.quenvox";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
const QString kTrackId = QStringLiteral("mpris:trackid");

// org.mpris.MediaPlayer2: the application.
class RootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ yes)
  Q_PROPERTY(bool CanRaise READ yes)
  Q_PROPERTY(bool HasTrackList READ no)
  Q_PROPERTY(QString Identity READ identity)
  Q_PROPERTY(QString DesktopEntry READ desktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ uriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)

 public:
  explicit RootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), s_(*service) {}

  bool yes() const { return true; }
  bool no() const { return false; }
  QString identity() const { return QStringLiteral("Quenvox"); }
  QString desktopEntry() const { return QStringLiteral("org.quenvox.Quenvox"); }
  QStringList uriSchemes() const {
    return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mms"),
            QStringLiteral("rtmp"), QStringLiteral("rtsp"),  QStringLiteral("file")};
  }
  QStringList mimeTypes() const {
    return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/aac"),
            QStringLiteral("application/vnd.apple.mpegurl"), QStringLiteral("video/mp4")};
  }

 public Q_SLOTS:
  void Raise() { Q_EMIT s_.raiseRequested(); }
  void Quit() { Q_EMIT s_.quitRequested(); }

 private:
  MprisService& s_;
};

// org.mpris.MediaPlayer2.Player: playback. Next and Previous move between stations as the
// transport buttons do. Every call answers at once: what cannot be done is answered with an error,
// never with a window that waits for the user.
class PlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
  Q_PROPERTY(double Rate READ rate WRITE setRate)
  Q_PROPERTY(QVariantMap Metadata READ metadata)
  Q_PROPERTY(double Volume READ volume WRITE setVolume)
  Q_PROPERTY(qlonglong Position READ position)
  Q_PROPERTY(double MinimumRate READ rate)
  Q_PROPERTY(double MaximumRate READ rate)
  Q_PROPERTY(bool CanGoNext READ yes)
  Q_PROPERTY(bool CanGoPrevious READ yes)
  Q_PROPERTY(bool CanPlay READ yes)
  Q_PROPERTY(bool CanPause READ canPause)
  Q_PROPERTY(bool CanSeek READ canSeek)
  Q_PROPERTY(bool CanControl READ yes)

 public:
  explicit PlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), s_(*service) {}

  QString playbackStatus() const { return s_.playbackStatus(); }
  double rate() const { return 1.0; }
  void setRate(double) {}  // one speed only
  QVariantMap metadata() const { return s_.metadata(); }
  double volume() const { return s_.playback().volume() / 100.0; }
  void setVolume(double volume) {
    if (std::isnan(volume)) return;
    s_.playback().SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
  }
  qlonglong position() const { return s_.positionMicroseconds(); }
  bool yes() const { return true; }
  bool canPause() const { return s_.canPause(); }
  bool canSeek() const { return s_.canSeek(); }

 public Q_SLOTS:
  void Next() { s_.navigator().NextStation(); }
  void Previous() { s_.navigator().PreviousStation(); }
  void Pause() {
    if (s_.playbackStatus() == u"Playing") s_.playback().TogglePlayPause();
  }
  void Play() {
    if (s_.playbackStatus() != u"Playing") s_.playback().TogglePlayPause();
  }
  void PlayPause() { s_.playback().TogglePlayPause(); }
  void Stop() { s_.playback().StopPlayback(); }
  void Seek(qlonglong offset) { s_.playback().SeekBy(static_cast<int>(offset / 1000000)); }
  // A position for another track than the current one, or before the start, is ignored.
  void SetPosition(const QDBusObjectPath& track, qlonglong position) {
    const QString current = s_.metadata().value(kTrackId).value<QDBusObjectPath>().path();
    if (position < 0 || track.path() != current) return;
    s_.playback().SeekTo(static_cast<int>(position / 1000000));
  }
  void OpenUri(const QString& uri) {
    const QUrl url(uri);
    const QString address = url.isLocalFile() ? url.toLocalFile() : uri;
    const AddressKind kind = classifyAddress(address);
    if (address.isEmpty() || kind == AddressKind::Refused) {
      s_.sendErrorReply(QDBusError::NotSupported, QStringLiteral("Cannot open this address"));
    } else if (kind == AddressKind::LocalFile && !QFileInfo::exists(address)) {
      s_.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such file"));
    } else {
      s_.playback().OpenMedia(address);
    }
  }

 Q_SIGNALS:
  void Seeked(qlonglong position);

 private:
  MprisService& s_;
};

}  // namespace

QString MprisPlaybackStatus(int playState) {
  switch (playState) {
    case kPlayPlaying:
    case kPlayBuffering:
    case kPlayWaiting:
    case kPlayTransitioning:
    case kPlayReconnecting:
      return QStringLiteral("Playing");
    case kPlayPaused:
      return QStringLiteral("Paused");
    default:
      return QStringLiteral("Stopped");
  }
}

QVariantMap MprisMetadata(const QString& name, const QString& title) {
  if (name.isEmpty() && title.isEmpty()) return {};
  QVariantMap metadata;
  const QString track = QStringLiteral("/org/mpris/MediaPlayer2/Track/%1").arg(qHash(name));
  metadata.insert(kTrackId, QVariant::fromValue(QDBusObjectPath(track)));
  metadata.insert(QStringLiteral("xesam:title"), title.isEmpty() ? name : title);
  if (!title.isEmpty() && !name.isEmpty()) {
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{name});
  }
  return metadata;
}

MprisService::MprisService(PlaybackController& playback, PlayerStatus& status,
                           TrackNavigator& navigator, StationSelection& selection, QObject* parent)
    : QObject(parent),
      playback_(playback),
      status_(status),
      navigator_(navigator),
      name_(selection.nowPlaying()),
      title_(status.streamTitle()),
      programme_(status.programme()) {
  new RootAdaptor(this);
  new PlayerAdaptor(this);
  connect(&status, &PlayerStatus::playStateChanged, this, [this](int state) {
    playState_ = state;
    NotifyChanged({{QStringLiteral("PlaybackStatus"), playbackStatus()},
                   {QStringLiteral("CanPause"), canPause()},
                   {QStringLiteral("CanSeek"), canSeek()}});
  });
  connect(&status, &PlayerStatus::nowPlayingChanged, this,
          [this](const QString& name, const QString& title) {
            name_ = name;
            title_ = title;
            NotifyChanged({{QStringLiteral("Metadata"), metadata()}});
          });
  connect(&status, &PlayerStatus::programmeChanged, this, [this](const QString& programme) {
    programme_ = programme;
    NotifyChanged({{QStringLiteral("Metadata"), metadata()}});
  });
  const auto volumeChanged = [this] {
    NotifyChanged({{QStringLiteral("Volume"), playback_.volume() / 100.0}});
  };
  connect(&playback, &PlaybackController::volumeChanged, this, volumeChanged);
}

bool SessionBusNamed(const QString& address, const QString& runtimeDir) {
  return !address.isEmpty() ||
         (!runtimeDir.isEmpty() && QFileInfo(runtimeDir + QStringLiteral("/bus")).exists());
}

bool SessionBusNamedHere() {
  return SessionBusNamed(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                         qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

bool MprisService::Register() {
  if (!SessionBusNamedHere()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() &&
         bus.registerObject(QString::fromLatin1(kObjectPath), this,
                            QDBusConnection::ExportAdaptors) &&
         bus.registerService(QString::fromLatin1(kServiceName));
}

bool MprisService::canSeek() const {
  return status_.progressEnabled() && status_.mediaDuration() > 0;
}

bool MprisService::canPause() const {
  return canSeek();  // a live stream can neither pause nor seek
}

qint64 MprisService::positionMicroseconds() const {
  return static_cast<qint64>(status_.progressValue()) * 1000000;
}

void MprisService::NotifyChanged(const QVariantMap& properties) {
  QDBusMessage signal = QDBusMessage::createSignal(
      QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(kPlayerInterface) << properties << QStringList();
  QDBusConnection::sessionBus().send(signal);
}

}  // namespace quenvox

#include "mpris.moc"
