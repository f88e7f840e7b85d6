#include "stations/playlist_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

#include "platform/http.h"

namespace quenvox {
namespace {

// "http://...", "file:///...", but not a Windows drive ("C:\...").
bool HasScheme(const QString& item) {
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return kScheme.match(item).hasMatch();
}

bool IsHttp(const QString& item) {
  const QString scheme = QUrl(item).scheme().toLower();
  return HasScheme(item) && (scheme == u"http" || scheme == u"https");
}

// The path part of an address, or the path itself.
QString PathOf(const QString& item) {
  return HasScheme(item) ? QUrl(item).path() : item;
}

// What a worker thread reads: the outcome so far and the stations.
struct Reading {
  ImportOutcome outcome;
  PlaylistReading playlist;
};

// Worker thread: reads the file (or takes the downloaded bytes) and parses them.
void ReadPlaylistFile(const QString& item, const QByteArray& downloaded, Reading& out) {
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
    bytes = file.read(kMaxPlaylistBytes + 1);
    origin = QFileInfo(item).absolutePath();
  }
  if (bytes.size() > kMaxPlaylistBytes) {
    out.outcome.result = Result::TooLarge;
    return;
  }
  out.playlist = ReadPlaylist(bytes, origin);
  out.outcome.result =
      out.playlist.format == PlaylistFormat::None ? Result::NotPlaylist : Result::Imported;
}

}  // namespace

bool IsPlaylistName(const QString& item) {
  static const QStringList kExtensions = {QStringLiteral("m3u"), QStringLiteral("m3u8"),
                                          QStringLiteral("pls"), QStringLiteral("xspf"),
                                          QStringLiteral("txt")};
  return kExtensions.contains(QFileInfo(PathOf(item)).suffix().toLower());
}

QString PlaylistCategory(const QString& item) {
  const QString name = QFileInfo(PathOf(item)).completeBaseName();
  return name.isEmpty() ? QStringLiteral("播放列表") : name;
}

QStringList ResolveStartItems(const QStringList& arguments, const QString& workingFolder) {
  QStringList items;
  for (const QString& argument : arguments) {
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
  connect(&selection_, &StationSelection::ownStationsNotSaved, this,
          [this](ListPage, WriteError error) { lastWriteError_ = error; });
}

PlaylistImporter::~PlaylistImporter() {
  if (reader_) {
    reader_->disconnect(this);
    reader_->wait();
    delete reader_.data();
  }
}

void PlaylistImporter::Open(const QString& item) {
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
  auto reading = std::make_shared<Reading>();
  reading->outcome.item = job.item;
  reader_ = QThread::create(
      [reading, job = std::move(job)] { ReadPlaylistFile(job.item, job.downloaded, *reading); });
  connect(reader_.data(), &QThread::finished, this, [this, reading] {
    reader_->deleteLater();
    reader_ = nullptr;
    Merge(std::move(reading->outcome), reading->playlist);
    StartNext();
  });
  reader_->start();
}

void PlaylistImporter::Merge(ImportOutcome outcome, const PlaylistReading& reading) {
  outcome.page = selection_.currentPage();
  outcome.category = PlaylistCategory(outcome.item);
  if (outcome.result != ImportOutcome::Result::Imported) {
    Finish(outcome);
    return;
  }
  outcome.imported = static_cast<int>(reading.stations.size());
  for (const SkippedEntry& entry : reading.skipped)
    ++outcome.skipped[static_cast<int>(entry.reason)];
  if (!reading.stations.isEmpty()) {
    lastWriteError_ = WriteError::None;
    const bool saved = selection_.ChangeOwnStations(outcome.page, [&](OwnStations& own) {
      outcome.category = own.AddCategory(outcome.category);
      for (PlaylistStation station : reading.stations) {
        station.category = outcome.category;
        own.Add(std::move(station));
      }
    });
    if (!saved) {
      outcome.result = ImportOutcome::Result::NotSaved;
      outcome.error = lastWriteError_;
    } else {
      // The first station as the file holds it: its name made one the file can hold, and with the
      // addresses a station of that name had already.
      const QString address = reading.stations.first().addresses.value(0);
      for (const PlaylistStation& station :
           selection_.ownStations(outcome.page).stations(outcome.category)) {
        if (station.addresses.contains(address)) {
          outcome.first = station;
          break;
        }
      }
    }
  }
  Finish(outcome);
}

void PlaylistImporter::Finish(const ImportOutcome& outcome) {
  if (!outcome.first.addresses.isEmpty()) Q_EMIT stationRequested(outcome.page, outcome.first);
  Q_EMIT finished(outcome);
}

}  // namespace quenvox
