#include "playback/song_history.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "core/file_write.h"
#include "core/text.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr char16_t kTimeFormat[] = u"yyyy-MM-dd HH:mm:ss";

// One field of a line: no tab and no line end.
QString Field(const QString& text) {
  return CleanTitle(text).replace(u'\t', u' ');
}

QList<HeardSong> ReadSongs(const QString& path) {
  QList<HeardSong> songs;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return songs;
  const QString text = QString::fromUtf8(file.readAll());
  for (QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
    const QList<QStringView> fields = line.split(u'\t');
    if (fields.size() != 3) continue;
    const QDateTime time =
        QDateTime::fromString(fields[0].toString(), QString::fromUtf16(kTimeFormat));
    if (!time.isValid() || fields[2].isEmpty()) continue;
    songs.append({time, fields[1].toString(), fields[2].toString()});
    if (songs.size() == SongHistory::kMaxSongs) break;
  }
  return songs;
}

QByteArray SongsFile(const QList<HeardSong>& songs) {
  QString text;
  for (const HeardSong& song : songs) {
    text += song.time.toString(QString::fromUtf16(kTimeFormat)) + u'\t' + song.station + u'\t' +
            song.title + u'\n';
  }
  return text.toUtf8();
}

}  // namespace

QString SongSearchAddress(const QString& pattern, const HeardSong& song) {
  const QUrl probe(pattern);
  if (probe.scheme() != u"http" && probe.scheme() != u"https") return {};
  const QString words = song.title + u' ' + song.station;
  return QString(pattern).replace(QStringLiteral("%s"),
                                  QString::fromLatin1(QUrl::toPercentEncoding(words)));
}

bool SongMatches(const HeardSong& song, const QString& text) {
  return song.title.contains(text, Qt::CaseInsensitive) ||
         song.station.contains(text, Qt::CaseInsensitive);
}

SongHistory::SongHistory(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), songs_(ReadSongs(path_)) {}

QString SongHistory::DefaultPath() {
  return QFileInfo(OwnListPath(ListPage::Radio)).path() + QStringLiteral("/songs.txt");
}

void SongHistory::Note(const QString& station, const QString& title, const QDateTime& when) {
  const HeardSong song{when.addMSecs(-when.time().msec()), Field(station), Field(title)};
  if (song.title.isEmpty()) return;
  if (!songs_.isEmpty() && songs_.first().title == song.title &&
      songs_.first().station == song.station) {
    return;
  }
  songs_.prepend(song);
  if (songs_.size() > kMaxSongs) songs_.resize(kMaxSongs);
  Q_EMIT changed();
  WriteFileAtomically(path_, SongsFile(songs_));
}

}  // namespace quenvox
