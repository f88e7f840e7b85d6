#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "stations/playlist.h"

namespace quenvox {

// The categories every own stations file shows first, whether it holds them or not.
inline constexpr char16_t kFavouritesCategory[] = u"收藏";
inline constexpr char16_t kRecentCategory[] = u"最近收听";
// How many stations the recently played category keeps.
inline constexpr int kRecentLimit = 20;

// A user's own stations file (data/myradio.ini, data/mytv.ini) in memory: categories in file
// order, each with its stations in file order. It has the format of the station lists: GBK text
// with CR LF line ends, a line "[category]" followed by lines "name=address". A station with
// several addresses has one line for each, under the same name, tried in that order.
//
// The file is read whole and written whole; the station lists' reader reads it too.
class OwnStations {
 public:
  // The file's bytes (none when it is missing). Lines above the first category and lines that
  // are neither a category nor a station are dropped; a category named twice is one.
  static OwnStations Parse(const QByteArray& bytes);
  QByteArray Encode() const;

  QStringList categories() const;
  // The stations of a category (their `category` is its name); none when it does not exist.
  QList<PlaylistStation> stations(const QString& category) const;
  // The station of that name in the category; nullptr when there is none.
  const PlaylistStation* Find(const QString& category, const QString& name) const;

  // Adds a category at the end; nothing when it exists. The name is made one that the file can
  // hold (no brackets, one line, trimmed); returns the name used, empty when nothing is left.
  QString AddCategory(const QString& name);
  // A station's name as the file holds it (what Add makes of it).
  static QString StationName(QStringView name);

  // Adds the station to the end of its category (created when missing). A station of that name
  // already there gets the addresses it lacks, after its own. Names are made ones the file can
  // hold ("=" becomes "＝", one line, trimmed). Returns whether the file changed.
  bool Add(PlaylistStation station);
  // Removes the named station from the category; returns whether it was there.
  bool Remove(const QString& category, const QString& name);
  bool RemoveCategory(const QString& category);
  // Puts `station` in place of the named one of the category: at its row when it stays in that
  // category under a name not taken there, else as Add puts it. Returns whether the file changed.
  bool Replace(const QString& category, const QString& name, PlaylistStation station);
  // Puts the station first in the category, removing any station of the same name or first
  // address there, and keeps at most `limit` stations.
  void PutFirst(PlaylistStation station, int limit);

 private:
  struct Category {
    QString name;
    QList<PlaylistStation> stations;
    // The row of each station's name; rebuilt after rows move (Reindex), so that adding to a
    // category of 100,000 stations stays linear.
    QHash<QString, qsizetype> rows;
    void Reindex();
    PlaylistStation* Find(const QString& station);
  };
  Category* FindCategory(const QString& name);
  const Category* FindCategory(const QString& name) const;

  QList<Category> categories_;
};

}  // namespace quenvox
