#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "core/config_store.h"

namespace quenvox {

class MediaEngine;
class StationSelection;

namespace keys {
// The folder recordings go to (a "Quenvox" folder in it holds one folder per station); empty:
// the user's music folder.
inline constexpr ConfigKey kRecordFolder{u"main", u"recorddir"};
}  // namespace keys

// `name` as one file or folder name: characters a file name cannot hold (/ \ : * ? " < > |,
// control characters) become "_", runs of dots one dot, no dots or blanks at either end, at most
// `maxBytes` bytes of UTF-8 cut on a character boundary; "_" when nothing is left.
QString SafeFileName(const QString& name, int maxBytes = 200);
// "YYYY-MM-DD HH-MM-SS <title>.<extension>", the title made safe and cut so that the whole name
// is at most 200 bytes; "YYYY-MM-DD HH-MM-SS.<extension>" without a title. A `copy` from 2 on
// (a name already taken) comes before the extension as " (2)".
QString RecordingFileName(const QDateTime& start, const QString& title, const QString& extension,
                          int copy = 1);
// $XDG_MUSIC_DIR, else the music folder the desktop names (user-dirs.dirs), else ~/Music.
QString MusicFolder();
// Where a station's recordings go: <kRecordFolder or the music folder>/Quenvox/<station>.
QString StationRecordingFolder(const QString& station);

// Why a recording ended.
enum class RecordingEnd {
  Finished,          // asked for, or playback ended
  NothingToRecord,   // nothing plays that can be recorded
  FolderUnwritable,  // its folder cannot be made or a file in it cannot be written
  DiskFull,          // the disk holds no more
};

// Records the stream playing into its station's folder, in its own format: one file per song
// when the station sends titles, cut where the title changes as it is heard, else one file per
// recording. Playback goes on whatever happens to the recording. Knows no window: it tells
// through signals, and the program shows them.
class Recorder : public QObject {
  Q_OBJECT

 public:
  // Below this much free space the next write of the engine (it writes in blocks of 256 KiB)
  // may fail: the recording stops before it does.
  static constexpr qint64 kMinFreeBytes = 512 * 1024;

  Recorder(MediaEngine& engine, const StationSelection& selection, QObject* parent = nullptr);

  // Starts recording what plays, or stops the recording under way.
  void Toggle();
  void Start();
  void Stop();
  bool active() const { return !folder_.isEmpty(); }
  // The files of the recording under way or the last one, in order.
  const QStringList& files() const { return files_; }

  // What plays (the player status' now-playing signal): a new title starts a new file; nothing
  // playing (empty name) ends the recording.
  void OnNowPlaying(const QString& name, const QString& title);
  // Every play state (the player status' signal): a stream that dropped and was opened again is
  // recorded on into a new file, for the engine's writing ended with the dropped one.
  void OnPlayState(int state);
  // Once a second while recording: the elapsed time, the disk and the engine's writes.
  void Tick();

 Q_SIGNALS:
  void activeChanged(bool on);
  // The time recorded as "mm:ss" ("h:mm:ss" from an hour); empty when not recording.
  void elapsedChanged(const QString& text);
  // The recording ended; `folder` is where its files are.
  void ended(RecordingEnd end, const QString& folder);

 private:
  void End(RecordingEnd end);
  // A new file from `fromSeconds` on, named for `title`.
  bool StartFile(double fromSeconds, const QString& title);

  MediaEngine& engine_;
  const StationSelection& selection_;
  QTimer ticker_;
  QElapsedTimer elapsed_;
  QString station_;
  QString title_;
  QString folder_;  // empty while not recording
  QString extension_;
  bool reopened_ = false;  // the stream dropped while recording and is being opened again
  QStringList files_;
};

}  // namespace quenvox
