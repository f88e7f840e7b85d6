/*
 * Sorts what the player is handed into media, which is passed on at once, and playlists, which
 * queue up to be merged into the own stations of a page. A playlist goes through StartNext, a
 * download if it is an http(s) address, Read and its worker thread, then Store and Finish. The
 * worker sees only its job and its ImportReading, so selection_ is used on the importer's thread
 * alone and needs no lock. The revision taken with the copy of the own stations tells Store
 * whether the worker's merge still fits.
 */
#include "stations/playlist_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

#include "platform/http.h"

namespace quenvox {

// What a worker thread reads and makes: the outcome so far, the stations, and the page's own
// stations with them merged in, encoded.
struct ImportReading {
  ImportOutcome outcome;
  PlaylistReading playlist;
  OwnStations own;  // the page's own stations: as they were at `revision`, then merged
  int revision = 0;
  QByteArray bytes;  // own.Encode() after the merge
};

namespace {

// "http://...", "file:///...", but not a Windows drive ("C:\...").
bool HasScheme(const QString& item) {
  // At least two characters must stand before the colon, which is what keeps a one-letter drive
  // out.
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return kScheme.match(item).hasMatch();
}

bool IsHttp(const QString& item) {
  const QString scheme = QUrl(item).scheme().toLower();
  return HasScheme(item) && (scheme == u"http" || scheme == u"https");
}

// The path part of an address, or the path itself.
QString PathOf(const QString& item) {
  // QUrl leaves the query out of the path, so "a.m3u?x=1" in an address still ends in "m3u".
  return HasScheme(item) ? QUrl(item).path() : item;
}

// Worker thread: reads the file (or takes the downloaded bytes) and parses them.
void ReadPlaylistFile(const QString& item, const QByteArray& downloaded, ImportReading& out) {
  using Result = ImportOutcome::Result;
  QByteArray bytes = downloaded;
  QString origin = item;
  if (!IsHttp(item)) {
    QFile file(item);
    if (!file.open(QIODevice::ReadOnly)) {
      out.outcome.result = Result::Unreadable;
      return;
    }
    if (file.size() > kMaxPlaylistBytes) {
      out.outcome.result = Result::TooLarge;
      return;
    }
    // One byte more than the limit is asked for, so that a file that grew after the size check
    // still shows up as too large below.
    bytes = file.read(kMaxPlaylistBytes + 1);
    origin = QFileInfo(item).absolutePath();
  }
  if (bytes.size() > kMaxPlaylistBytes) {
    out.outcome.result = Result::TooLarge;
    return;
  }
  // A known format without a single station still counts as Imported; Store then finds nothing to
  // write.
  out.playlist = ReadPlaylist(bytes, origin);
  out.outcome.result =
      out.playlist.format == PlaylistFormat::None ? Result::NotPlaylist : Result::Imported;
}

// Adds the stations to the category (named as the file can hold it in `category`).
void MergeStations(OwnStations& own, QString& category, const QList<PlaylistStation>& stations) {
  // AddCategory may return another name than it was given. It goes back to the caller and into
  // each station, so that FirstStation later looks in the right category.
  category = own.AddCategory(category);
  // Stations are copied, not moved out of the list, because Store may have to merge the same
  // playlist a second time.
  for (PlaylistStation station : stations) {
    station.category = category;
    own.Add(std::move(station));
  }
}

// The first station of the playlist as the own file holds it: its name made one the file can
// hold, and with the addresses a station of that name had already.
PlaylistStation FirstStation(const OwnStations& own, const QString& category,
                             const PlaylistReading& playlist) {
  // The search goes by address since the name may differ in the own file. An empty playlist gives
  // an empty address here, not an error.
  const QString address = playlist.stations.value(0).addresses.value(0);
  for (const PlaylistStation& station : own.stations(category)) {
    if (station.addresses.contains(address)) return station;
  }
  return {};
}

}  // namespace

bool IsPlaylistName(const QString& item) {
  static const QStringList kExtensions = {QStringLiteral("m3u"), QStringLiteral("m3u8"),
                                          QStringLiteral("pls"), QStringLiteral("xspf"),
                                          QStringLiteral("txt")};
  return kExtensions.contains(QFileInfo(PathOf(item)).suffix().toLower());
}

QString PlaylistCategory(const QString& item) {
  // Only the last extension goes: "news.live.m3u" becomes "news.live", and ".m3u" leaves nothing,
  // so the default name is used.
  const QString name = QFileInfo(PathOf(item)).completeBaseName();
  return name.isEmpty() ? QStringLiteral("播放列表") : name;
}

QStringList ResolveStartItems(const QStringList& arguments, const QString& workingFolder) {
  QStringList items;
  for (const QString& argument : arguments) {
    // Resolved as a path, an empty argument would become the working folder itself.
    if (argument.isEmpty()) continue;
    if (HasScheme(argument)) {
      const QUrl url(argument);
      items.append(url.isLocalFile() ? url.toLocalFile() : argument);
    } else {
      items.append(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument)));
    }
  }
  return items;
}

PlaylistImporter::PlaylistImporter(StationSelection& selection, QObject* parent)
    : QObject(parent), selection_(selection) {
  // Store gets only a bool from its writes; this signal brings the reason. Store clears the field
  // before writing and reads it right after.
  connect(&selection_, &StationSelection::ownStationsNotSaved, this,
          [this](ListPage, WriteError error) { lastWriteError_ = error; });
}

PlaylistImporter::~PlaylistImporter() {
  if (reader_) {
    // Disconnected first, so that the finished handler cannot run on an importer being destroyed.
    // The wait is needed because a running QThread must not be deleted.
    reader_->disconnect(this);
    reader_->wait();
    delete reader_.data();
  }
}

void PlaylistImporter::Open(const QString& item) {
  // Other schemes go out as media even with a playlist's extension, since the reader handles only
  // paths and downloaded bytes.
  if (!IsPlaylistName(item) || (HasScheme(item) && !IsHttp(item))) {
    Q_EMIT mediaRequested(item);
    return;
  }
  waiting_.append({item, {}});
  StartNext();
}

void PlaylistImporter::OpenAll(const QStringList& items) {
  for (const QString& item : items) Open(item);
}

void PlaylistImporter::StartNext() {
  // Returning here loses nothing: the job in progress calls StartNext again when it ends.
  if (reader_ || fetching_ || waiting_.isEmpty()) return;
  Job job = waiting_.takeFirst();
  if (!IsHttp(job.item)) {
    Read(std::move(job));
    return;
  }
  fetching_ = true;
  HttpOptions options;
  options.maxBytes = kMaxPlaylistBytes;
  options.acceptErrorPages = false;
  HttpGetAsync(
      QUrl(job.item), this,
      [this, item = job.item](std::optional<QByteArray> body) {
        // Must be cleared before StartNext below, which would otherwise return at once and leave
        // the queue standing.
        fetching_ = false;
        if (body && !body->isEmpty()) {
          Read({item, *body});
          return;
        }
        ImportOutcome outcome;
        outcome.item = item;
        outcome.result = ImportOutcome::Result::Unreachable;
        Finish(outcome);
        StartNext();
      },
      options);
}

void PlaylistImporter::Read(Job job) {
  auto reading = std::make_shared<ImportReading>();
  ImportOutcome& outcome = reading->outcome;
  outcome.item = job.item;
  // The page is fixed here, so a switch during the reading does not move the stations. For a
  // download it is the page in view when the body arrives.
  outcome.page = selection_.currentPage();
  outcome.category = PlaylistCategory(job.item);
  reading->own = selection_.ownStations(outcome.page);
  reading->revision = selection_.ownRevision(outcome.page);
  reader_ = QThread::create([reading, job = std::move(job)] {
    ReadPlaylistFile(job.item, job.downloaded, *reading);
    if (reading->outcome.result != ImportOutcome::Result::Imported) return;
    MergeStations(reading->own, reading->outcome.category, reading->playlist.stations);
    reading->bytes = reading->own.Encode();
  });
  connect(reader_.data(), &QThread::finished, this, [this, reading] {
    reader_->deleteLater();
    // Cleared so that StartNext can go on. Store runs before it, so the next playlist copies own
    // stations that already include this one.
    reader_ = nullptr;
    Store(*reading);
    StartNext();
  });
  reader_->start();
}

void PlaylistImporter::Store(ImportReading& reading) {
  ImportOutcome& outcome = reading.outcome;
  const PlaylistReading& playlist = reading.playlist;
  if (outcome.result == ImportOutcome::Result::Imported) {
    outcome.imported = static_cast<int>(playlist.stations.size());
    for (const SkippedEntry& entry : playlist.skipped) {
      ++outcome.skipped[static_cast<int>(entry.reason)];
    }
  }
  if (outcome.imported > 0) {
    lastWriteError_ = WriteError::None;
    bool saved;
    if (selection_.ownRevision(outcome.page) == reading.revision) {
      saved = selection_.StoreOwnStations(outcome.page, reading.own, reading.bytes);
    } else {  // the file changed while the playlist was read: merged anew, here
      saved = selection_.ChangeOwnStations(outcome.page, [&](OwnStations& own) {
        // The worker's merge may have changed the name to suit the older stations, so this one
        // starts from the playlist's name again.
        outcome.category = PlaylistCategory(outcome.item);
        MergeStations(own, outcome.category, playlist.stations);
      });
    }
    if (saved) {
      outcome.first =
          FirstStation(selection_.ownStations(outcome.page), outcome.category, playlist);
    } else {
      outcome.result = ImportOutcome::Result::NotSaved;
      outcome.error = lastWriteError_;
    }
  }
  Finish(outcome);
}

void PlaylistImporter::Finish(const ImportOutcome& outcome) {
  if (!outcome.first.addresses.isEmpty()) Q_EMIT stationRequested(outcome.page, outcome.first);
  Q_EMIT finished(outcome);
}

}  // namespace quenvox
