#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <array>

#include "core/file_write.h"
#include "stations/playlist.h"
#include "stations/station_selection.h"

namespace quenvox {

// Whether a file or address names a playlist, by the extension of its path: .m3u, .m3u8, .pls,
// .xspf, and .txt for the channel list. Anything else is media to play.
bool IsPlaylistName(const QString& item);
// The category a playlist is imported as: its file name without the extension.
QString PlaylistCategory(const QString& item);
// The items of a command line as the running player takes them: addresses as they are ("file:"
// URLs as the paths they name), paths made absolute against `workingFolder`.
QStringList ResolveStartItems(const QStringList& arguments, const QString& workingFolder);

struct ImportReading;

// What became of a playlist given to the player.
struct ImportOutcome {
  enum class Result {
    Imported,     // its stations are in the own stations file (perhaps none: all skipped)
    NotPlaylist,  // not a playlist (binary, or no format recognised): nothing changed
    TooLarge,     // above kMaxPlaylistBytes: refused unread
    Unreadable,   // the file could not be read
    Unreachable,  // the address gave no playlist
    NotSaved,     // the own stations file could not be written: it is as it was
  };
  Result result = Result::NotPlaylist;
  QString item;  // the path or address as given
  ListPage page = ListPage::Radio;
  QString category;                     // where the stations went
  int imported = 0;                     // stations read from the playlist
  std::array<int, 3> skipped{};         // entries skipped, by SkipReason
  WriteError error = WriteError::None;  // with NotSaved
  // The playlist's first station, as it is in the own file; no addresses when none was imported.
  PlaylistStation first;

  int skippedFor(SkipReason reason) const { return skipped[static_cast<int>(reason)]; }
  int skippedTotal() const { return skipped[0] + skipped[1] + skipped[2]; }
};

// Opens what the user hands the player (the command line, another start, a drop, the open
// dialog): a playlist is imported into the own stations file of the page in view, as a category
// named after the playlist, and its first station is started. A television playlist
// (PlaylistReading::television) goes to the TV page's own file, one category per group (those
// without one in the category named after the file), and what its channels carry beyond names
// and addresses to the side file (ChannelExtrasFile); any other file or address plays at
// once. Playlists are read one at a time on a worker thread, which also merges them into a copy
// of the own stations and encodes it (100,000 entries take about two seconds); the GUI thread
// only writes the file and shows it. An http(s) playlist is
// fetched first, bounded in time and size.
class PlaylistImporter : public QObject {
  Q_OBJECT

 public:
  explicit PlaylistImporter(StationSelection& selection, QObject* parent = nullptr);
  // Waits for a playlist being read.
  ~PlaylistImporter() override;

  void Open(const QString& item);
  void OpenAll(const QStringList& items);
  // Whether a playlist is being read or waits to be.
  bool busy() const { return reader_ || fetching_ || !waiting_.isEmpty(); }

 Q_SIGNALS:
  // A file or address that is not a playlist, to play as it is.
  void mediaRequested(const QString& address);
  // The first station of an imported playlist, to start as a station of `page`.
  void stationRequested(ListPage page, const PlaylistStation& station);
  // Every playlist's outcome, after its station was requested.
  void finished(const ImportOutcome& outcome);

 private:
  struct Job {
    QString item;
    QByteArray downloaded;  // the body of an http(s) playlist; empty for a local file
  };
  void StartNext();
  // Reads and merges on a worker thread; the page in view now takes the stations.
  void Read(Job job);
  // Writes the merged file, unless the own stations changed meanwhile: then they are merged
  // again.
  void Store(ImportReading& reading);
  // Writes the side file of a television playlist's channels, when it brings extras.
  WriteError StoreExtras(const ImportReading& reading);
  void Finish(const ImportOutcome& outcome);

  StationSelection& selection_;
  QList<Job> waiting_;
  QPointer<QThread> reader_;
  bool fetching_ = false;
  WriteError lastWriteError_ = WriteError::None;
};

}  // namespace quenvox
