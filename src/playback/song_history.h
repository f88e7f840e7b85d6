#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "core/config_store.h"

namespace quenvox {

namespace keys {
// Where "网上搜索" looks a song up: an http(s) address whose "%s" becomes the song's title (and
// station); empty: kDefaultSongSearch.
inline constexpr ConfigKey kSongSearch{u"main", u"songsearch"};
}  // namespace keys
inline constexpr char16_t kDefaultSongSearch[] = u"https://www.bing.com/search?q=%s";

struct HeardSong {
  QDateTime time;  // local time, whole seconds
  QString station;
  QString title;
  bool operator==(const HeardSong&) const = default;
};

// The address that looks the song up: `pattern` with every "%s" replaced by the title and the
// station, percent-encoded. Empty when the pattern is not an http(s) address.
QString SongSearchAddress(const QString& pattern, const HeardSong& song);
// Whether the song's title or station contains `text`, ignoring case; every song for no text.
bool SongMatches(const HeardSong& song, const QString& text);

// The titles the stations sent, newest first, at most kMaxSongs, kept across runs in a file of
// the user's (songs.txt beside the own station lists: UTF-8, one line a song, its time, station
// and title separated by tabs). The file is replaced whole at every new song; one that cannot be
// written keeps the songs of this run in memory only.
class SongHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxSongs = 1000;

  explicit SongHistory(QString path, QObject* parent = nullptr);
  // The file beside the own station lists.
  static QString DefaultPath();

  const QList<HeardSong>& songs() const { return songs_; }
  // A title heard: kept first, unless it is the newest already (the same title of the same
  // station). An empty title is no song.
  void Note(const QString& station, const QString& title,
            const QDateTime& when = QDateTime::currentDateTime());

 Q_SIGNALS:
  void changed();

 private:
  QString path_;
  QList<HeardSong> songs_;
};

}  // namespace quenvox
