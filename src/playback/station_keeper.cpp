#include "playback/station_keeper.h"

#include <QHash>

#include "core/app_paths.h"
#include "engine/media_engine.h"
#include "online/station_directory.h"
#include "stations/station_notes.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr int kHourMs = 60 * 60 * 1000;

}  // namespace

StationKeeper::StationKeeper(StationDirectory& directory, StationSelection& selection,
                             StationNotes& notes, QObject* parent)
    : QObject(parent), directory_(directory), selection_(selection), notes_(notes) {
  connect(&directory_, &StationDirectory::lookedUp, this,
          [this](const DirectoryStations& read) { ApplyCheck(read); });
  connect(&weekly_, &QTimer::timeout, this, [this] {
    weekly_.start(kHourMs);
    if (CheckDue()) CheckStations(false);
  });
}

void StationKeeper::StartWeeklyChecks(int firstMs) {
  weekly_.start(firstMs);
}

StationEditOutcome StationKeeper::Keep(const DirectoryStation& station, const QString& category) {
  const StationEditOutcome outcome =
      AddOwnStation(selection_, {station.name, station.playAddress(), category, ListPage::Radio});
  if (outcome == StationEditOutcome::Stored) {
    notes_.Remember(ListPage::Radio, station.name, station.uuid);
  }
  return outcome;
}

bool StationKeeper::CheckDue(const QDateTime& now) const {
  if (notes_.Remembered().isEmpty()) return false;
  const QString last = Config().ReadText(kDirectoryLastCheck);
  return last.isEmpty() ||
         QDateTime::fromSecsSinceEpoch(last.toLongLong(), Qt::UTC).daysTo(now) >= kCheckEveryDays;
}

void StationKeeper::CheckStations(bool byUser) {
  if (checking_) return;
  QStringList uuids;
  for (const RememberedStation& station : notes_.Remembered()) {
    if (!uuids.contains(station.uuid, Qt::CaseInsensitive)) uuids.append(station.uuid);
  }
  if (uuids.isEmpty()) {
    Q_EMIT checked({}, byUser);
    return;
  }
  checking_ = true;
  checkByUser_ = byUser;
  directory_.LookUp(uuids);
}

void StationKeeper::ApplyCheck(const DirectoryStations& read) {
  if (!checking_) return;
  checking_ = false;
  StationCheckReport report;
  const QList<RememberedStation> remembered = notes_.Remembered();
  report.checked = static_cast<int>(remembered.size());
  if (read.answer != DirectoryAnswer::Read) {
    report.problem = DirectoryProblemText(read.answer);
    Q_EMIT checked(report, checkByUser_);
    return;
  }
  Config().WriteText(kDirectoryLastCheck,
                     QString::number(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()));
  QHash<QString, const DirectoryStation*> byUuid;
  for (const DirectoryStation& station : read.stations)
    byUuid.insert(station.uuid.toLower(), &station);
  for (const RememberedStation& station : remembered) {
    const DirectoryStation* listed = byUuid.value(station.uuid.toLower());
    if (!listed) {
      notes_.Mark(station.page, station.name, StationMark::Unknown);
      report.unknown.append(station.name);
      continue;
    }
    if (!listed->lastCheckOk) {
      notes_.Mark(station.page, station.name, StationMark::Broken);
      report.broken.append(station.name);
      continue;
    }
    const StationNote* note = notes_.Find(station.page, station.name);
    if (note && (note->mark == StationMark::Broken || note->mark == StationMark::Unknown)) {
      notes_.ClearMark(station.page, station.name);
    }
    const OwnStations& own = selection_.ownStations(station.page);
    for (const QString& category : own.categories()) {
      const PlaylistStation* kept = own.Find(category, station.name);
      if (!kept || kept->addresses.isEmpty()) continue;
      const QString old = kept->addresses.first();
      if (old != listed->url && old != listed->urlResolved) {
        MoveStation(station.page, station.name, listed->playAddress());
        report.moved.append(
            QStringLiteral("%1：%2 → %3").arg(station.name, old, listed->playAddress()));
      }
      break;
    }
  }
  Q_EMIT checked(report, checkByUser_);
}

void StationKeeper::MoveStation(ListPage page, const QString& name, const QString& address) {
  selection_.ChangeOwnStations(page, [&](OwnStations& own) {
    for (const QString& category : own.categories()) {
      const PlaylistStation* kept = own.Find(category, name);
      if (!kept || kept->addresses.isEmpty()) continue;
      PlaylistStation moved = *kept;
      moved.addresses.first() = address;
      moved.addresses.removeDuplicates();
      own.Replace(category, name, moved);
    }
  });
}

void StationKeeper::NotePlayState(int state) {
  const PlaylistStation& playing = selection_.playing();
  // Only a station started from a list: a file opened since is not that station.
  if (playing.addresses.isEmpty() || selection_.nowPlaying() != playing.name) return;
  if (state == kPlayReady) {
    notes_.Mark(selection_.playingPage(), playing.name, StationMark::FailedToOpen);
  } else if (state == kPlayPlaying) {
    notes_.ClearMark(selection_.playingPage(), playing.name);
  }
}

}  // namespace quenvox
