#pragma once

#include <QHash>
#include <QImage>
#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QTimer>

namespace quenvox {

class LogoCache;
class StationSelection;
enum class ListPage;

// The logo shown with what plays: a directory station's picture all along while it plays, a
// television channel's logo (the own TV list's side file names it) while the channel connects,
// until its own picture takes the place. Fetched through the logo cache; nothing for what has
// none. GUI thread.
class StationLogo : public QObject {
  Q_OBJECT

 public:
  // `channelExtrasPath` is the own TV list's side file.
  StationLogo(LogoCache& logos, QString channelExtrasPath, QObject* parent = nullptr);

  // The directory is about to start a station: its picture goes with its name.
  void NoteDirectoryStation(const QString& name, const QString& pictureAddress);
  // A station or channel of the page starts.
  void ShowStarting(ListPage page, const QString& name);
  // The engine's play state.
  void OnPlayState(int state);

 Q_SIGNALS:
  // A null image: no logo.
  void logoChanged(const QImage& logo);

 private:
  void ShowLogo(const QString& address);
  void OnLogoReady(const QString& address, const QImage& logo);

  LogoCache& logos_;
  QString channelExtrasPath_;
  QString directoryName_;      // the station the directory started last
  QString directoryPicture_;   // and its picture's address
  QString current_;            // the address of the logo of what plays, or empty
  QString shown_;              // the address of the logo shown, or empty
  bool untilPlaying_ = false;  // current_ is a channel's logo, shown while it connects
};

// How many channels of a category, from its first, have their logos shown in the list.
inline constexpr int kListLogosShown = 300;

// The logos of the television channels the station list shows (the first kListLogosShown of the
// category in view), named in the own TV list's side file, as their pictures arrive. GUI thread.
class ChannelListLogos : public QObject {
  Q_OBJECT

 public:
  ChannelListLogos(LogoCache& logos, const StationSelection& selection, QString channelExtrasPath,
                   QObject* parent = nullptr);

  // Looks up the logos of the channels the TV page shows; called again whenever they change.
  void ShowChannels();

 Q_SIGNALS:
  // The pictures known now of the channels shown, by channel name.
  void logosChanged(const QHash<QString, QImage>& logos);

 private:
  void OnLogoReady(const QString& address, const QImage& logo);

  LogoCache& logos_;
  const StationSelection& selection_;
  QString channelExtrasPath_;
  QMultiHash<QString, QString> namesByAddress_;  // the channels shown that have a logo
  QHash<QString, QImage> pictures_;              // by channel name, those read so far
  QTimer arrived_;                               // pictures_ gained logos not shown yet
};

}  // namespace quenvox
