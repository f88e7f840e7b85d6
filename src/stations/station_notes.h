#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <array>

#include "core/file_write.h"

namespace quenvox {

enum class ListPage;

// What the program knows of a station that the station list format cannot hold: the station
// directory's id of a station added from it, and a mark when the station does not work. Kept by
// page and station name in a side file in the list folder (data/stationnotes.txt): GB18030 text,
// one line per station, "page<TAB>name<TAB>id<TAB>mark<TAB>since" with the page "radio" or "tv",
// the mark a number (StationMark) and since an ISO date and time (UTC).
enum class StationMark {
  None = 0,
  Broken = 1,        // the directory's last check of it failed
  Unknown = 2,       // the directory no longer lists it
  FailedToOpen = 3,  // it did not open here when last played
};

struct StationNote {
  QString uuid;  // empty when the station is not from the directory
  StationMark mark = StationMark::None;
  QDateTime since;  // when the mark was set; invalid without one
};

struct RememberedStation {
  ListPage page;
  QString name;
  QString uuid;
};

// The words of a station's mark, with since when; empty without a mark.
QString StationMarkTip(const StationNote& note);

class StationNotes : public QObject {
  Q_OBJECT

 public:
  // The file; read at once (a missing or damaged file is no notes, damaged lines are dropped).
  explicit StationNotes(QString path, QObject* parent = nullptr);
  // data/stationnotes.txt in the folder of the own stations files.
  static QString DefaultPath();

  // The station's note; nullptr without one.
  const StationNote* Find(ListPage page, const QString& name) const;
  // The stations that have a directory id, in file order.
  QList<RememberedStation> Remembered() const;
  // The notes of the page's marked stations by name.
  QHash<QString, StationNote> Marked(ListPage page) const;
  // The words of their marks (StationMarkTip) by name.
  QHash<QString, QString> MarkTips(ListPage page) const;

  // Keeps the directory's id of the station (an id the directory could have made; others are
  // not kept).
  void Remember(ListPage page, const QString& name, const QString& uuid);
  // Marks the station; a station marked so already keeps its date. `at` is now in the program.
  void Mark(ListPage page, const QString& name, StationMark mark,
            const QDateTime& at = QDateTime::currentDateTimeUtc());
  void ClearMark(ListPage page, const QString& name);

 Q_SIGNALS:
  // The page's notes changed (and were written).
  void changed(ListPage page);

 private:
  struct Entry {
    QString name;
    StationNote note;
  };
  void Load();
  void Store(ListPage page);
  Entry* FindEntry(ListPage page, const QString& name);

  QString path_;
  std::array<QList<Entry>, 2> entries_;
};

}  // namespace quenvox
