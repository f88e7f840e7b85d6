#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "core/config_store.h"
#include "online/directory_reader.h"
#include "stations/own_station_edit.h"

namespace quenvox {

class StationDirectory;
class StationNotes;
class StationSelection;

// When the remembered stations were last checked with the directory (seconds since 1970, UTC);
// empty: never.
inline constexpr ConfigKey kDirectoryLastCheck{u"Directory", u"LastCheck"};
// The check runs by itself once this many days after the last one.
inline constexpr int kCheckEveryDays = 7;

// What a check of the remembered stations found.
struct StationCheckReport {
  QString problem;      // why the directory could not be asked; empty when it answered
  int checked = 0;      // remembered stations asked for
  QStringList moved;    // "name: old → new", their own stations now have the new address
  QStringList broken;   // names the directory marks broken
  QStringList unknown;  // names the directory no longer lists
};

// Keeps the stations a user took from the directory alive: adds them to the own stations with
// their directory id beside them, checks them all with one request (by hand, or once a week by
// itself), moves a station whose address changed to its new one and marks a broken or unlisted
// one (never removing it). A station that does not open when played is marked too, and the mark
// goes when it plays again. GUI thread only.
class StationKeeper : public QObject {
  Q_OBJECT

 public:
  StationKeeper(StationDirectory& directory, StationSelection& selection, StationNotes& notes,
                QObject* parent = nullptr);

  // Adds the directory station to the radio page's own category (favourites are one) and
  // remembers its id. Nothing is stored unless the outcome is Stored.
  StationEditOutcome Keep(const DirectoryStation& station, const QString& category);

  // Whether the weekly check is due: stations are remembered and the last check is a week old
  // (or never ran).
  bool CheckDue(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
  // Asks the directory for every remembered station; nothing while a check runs. `byUser`
  // comes back with the report. Without remembered stations the report comes at once.
  void CheckStations(bool byUser);
  // Checks by itself whenever the check is due: `firstMs` after this call, then every hour.
  // Nothing is asked while it is not due.
  void StartWeeklyChecks(int firstMs);

  // A play state of the engine for the station that plays (selection's playing()): "ready" after
  // an open marks it, "playing" clears its mark.
  void NotePlayState(int state);

 Q_SIGNALS:
  void checked(const StationCheckReport& report, bool byUser);

 private:
  // The answer of the check asked by CheckStations.
  void ApplyCheck(const DirectoryStations& read);
  // Puts `address` first in place of `old` in every own station of that name on the page.
  void MoveStation(ListPage page, const QString& name, const QString& address);

  StationDirectory& directory_;
  StationSelection& selection_;
  StationNotes& notes_;
  QTimer weekly_;
  bool checking_ = false;
  bool checkByUser_ = false;
};

}  // namespace quenvox
