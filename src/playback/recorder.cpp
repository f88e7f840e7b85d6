#include "playback/recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include "core/app_paths.h"
#include "core/text.h"
#include "engine/media_engine.h"
#include "engine/position_clock.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

bool UnfitInFileName(QChar c) {
  static const QString kUnfit = QStringLiteral("/\\:*?\"<>|");
  return c.unicode() < 0x20 || c.unicode() == 0x7f || kUnfit.contains(c);
}

// The longest start of `text` of at most `maxBytes` bytes of UTF-8, whole characters only.
QString CutToBytes(const QString& text, int maxBytes) {
  int bytes = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size();
    const char32_t code = pair ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1))
                               : char32_t{text.at(end).unicode()};
    const int size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (bytes + size > maxBytes) break;
    bytes += size;
    end += pair ? 2 : 1;
  }
  return text.left(end);
}

QString TrimDotsAndBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  const auto trimmed = [](QChar c) { return c == u'.' || c.isSpace(); };
  while (first < last && trimmed(text.at(first))) ++first;
  while (last > first && trimmed(text.at(last - 1))) --last;
  return text.mid(first, last - first);
}

}  // namespace

QString SafeFileName(const QString& name, int maxBytes) {
  QString safe;
  for (const QChar c : name) {
    if (c == u'.' && safe.endsWith(u'.')) continue;
    safe += UnfitInFileName(c) ? QChar(u'_') : c;
  }
  safe = TrimDotsAndBlanks(CutToBytes(TrimDotsAndBlanks(safe), maxBytes));
  return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString RecordingFileName(const QDateTime& start, const QString& title, const QString& extension,
                          int copy) {
  constexpr int kMaxBytes = 200;
  const QString stamp = start.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
  const QString suffix =
      (copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString()) + u'.' + extension;
  if (TrimDotsAndBlanks(title).isEmpty()) return stamp + suffix;
  const int room = kMaxBytes - static_cast<int>((stamp + u' ' + suffix).toUtf8().size());
  return stamp + u' ' + SafeFileName(title, room) + suffix;
}

QString MusicFolder() {
  const QString named = qEnvironmentVariable("XDG_MUSIC_DIR");
  if (!named.isEmpty()) return named;
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  return music.isEmpty() ? QDir::homePath() + QStringLiteral("/Music") : music;
}

QString StationRecordingFolder(const QString& station) {
  QString base = Config().ReadText(keys::kRecordFolder);
  if (base.isEmpty()) base = MusicFolder();
  return QDir(base).filePath(QStringLiteral("Quenvox/") + SafeFileName(station));
}

Recorder::Recorder(MediaEngine& engine, const StationSelection& selection, QObject* parent)
    : QObject(parent), engine_(engine), selection_(selection) {
  ticker_.setInterval(1000);
  connect(&ticker_, &QTimer::timeout, this, &Recorder::Tick);
}

void Recorder::Toggle() {
  if (active()) {
    Stop();
  } else {
    Start();
  }
}

void Recorder::Start() {
  if (active()) return;
  // Read now: the player status tells what plays only a moment after it has started.
  station_ = selection_.nowPlaying();
  title_ = CleanTitle(engine_.currentMedia().streamTitle);
  extension_ = engine_.recordingExtension();
  if (extension_.isEmpty() || station_.isEmpty()) {
    Q_EMIT ended(RecordingEnd::NothingToRecord, QString());
    return;
  }
  const QString folder = StationRecordingFolder(station_);
  if (!QDir().mkpath(folder)) {
    Q_EMIT ended(RecordingEnd::FolderUnwritable, folder);
    return;
  }
  folder_ = folder;
  files_.clear();
  if (!StartFile(engine_.currentPosition(), title_)) return;
  elapsed_.start();
  ticker_.start();
  Q_EMIT activeChanged(true);
  Tick();
}

bool Recorder::StartFile(double fromSeconds, const QString& title) {
  // A name taken already (a stream opened again within the second) gets a number.
  const QDateTime now = QDateTime::currentDateTime();
  QString path;
  for (int copy = 1; path.isEmpty() || QFileInfo::exists(path); ++copy) {
    path = QDir(folder_).filePath(RecordingFileName(now, title, extension_, copy));
  }
  // mpv reports a file it cannot open only later; one that cannot be created is told now.
  QFile probe(path);
  if (!probe.open(QIODevice::WriteOnly)) {
    End(RecordingEnd::FolderUnwritable);
    return false;
  }
  probe.close();
  if (QStorageInfo(folder_).bytesAvailable() < kMinFreeBytes) {
    probe.remove();
    End(RecordingEnd::DiskFull);
    return false;
  }
  if (!engine_.recordFrom(fromSeconds, path)) {
    probe.remove();
    End(RecordingEnd::NothingToRecord);
    return false;
  }
  files_.append(path);
  return true;
}

void Recorder::Stop() {
  if (active()) End(RecordingEnd::Finished);
}

void Recorder::End(RecordingEnd end) {
  const QString folder = folder_;
  const bool wasActive = !files_.isEmpty();  // its first file had begun
  if (wasActive) {
    // A failed write is not written again: that could lose what the file holds.
    engine_.stopRecording(end == RecordingEnd::Finished ? std::optional(engine_.currentPosition())
                                                        : std::nullopt);
  }
  folder_.clear();
  reopened_ = false;
  ticker_.stop();
  if (wasActive) {
    Q_EMIT elapsedChanged(QString());
    Q_EMIT activeChanged(false);
  }
  Q_EMIT ended(end, folder);
}

void Recorder::OnNowPlaying(const QString& name, const QString& title) {
  const bool newTitle = title != title_;
  station_ = name;
  title_ = title;
  if (!active()) return;
  if (name.isEmpty()) {
    End(RecordingEnd::Finished);  // playback ended: the engine holds the file no more
    return;
  }
  if (!newTitle) return;
  const std::optional<double> since = engine_.currentMedia().streamTitleSince;
  StartFile(since && !title.isEmpty() ? *since : engine_.currentPosition(), title);
}

void Recorder::OnPlayState(int state) {
  if (!active()) return;
  if (state == kPlayReconnecting) {
    reopened_ = true;
  } else if (state == kPlayPlaying && reopened_) {
    reopened_ = false;
    StartFile(engine_.currentPosition(), title_);
  }
}

void Recorder::Tick() {
  if (!active()) return;
  if (engine_.recordingFailed()) {
    End(RecordingEnd::FolderUnwritable);
    return;
  }
  QStorageInfo storage(folder_);
  if (!storage.isValid() || storage.bytesAvailable() < kMinFreeBytes) {
    End(RecordingEnd::DiskFull);
    return;
  }
  Q_EMIT elapsedChanged(FormatPosition(elapsed_.elapsed() / 1000));
}

}  // namespace quenvox
