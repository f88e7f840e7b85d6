#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "online/programme_guide.h"

namespace quenvox {

// The programme guide of the own TV list and the programme on the channel that plays.
//
// One guide address at a time. Its guide is kept in the cache folder as downloaded (plain or
// gzip) and read from there; it is downloaded again when the cached copy is 6 hours old or
// missing, at most once every 6 hours however the download ends (a failed one leaves the cached
// copy in use). Downloading goes through the program's HTTP client (http and https only, up to
// kMaxDownloadBytes); writing the copy and reading it run on a worker thread, so the GUI thread
// never waits for either. A guide is read with the programmes from a day back to two days on,
// within GuideLimits. GUI thread only.
class ProgrammeGuideService : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kRefreshMs = 6LL * 60 * 60 * 1000;
  static constexpr qint64 kMaxDownloadBytes = 40LL * 1024 * 1024;

  // Milliseconds since the epoch; the system clock when empty.
  using Clock = std::function<qint64()>;
  explicit ProgrammeGuideService(QString cacheFolder, Clock clock = {}, QObject* parent = nullptr);
  ~ProgrammeGuideService() override;

  // "quenvox" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache).
  static QString DefaultCacheFolder();
  // Where the guide of that address is kept.
  QString CachePath(const QString& address) const;

  // The guide address; empty for none. The same address again only looks whether the guide is
  // due for a download.
  void SetAddress(const QString& address);
  // The channel that plays, by its name and its id in the guide (either may be empty); an empty
  // name for none.
  void SetChannel(const QString& name, const QString& tvgId);

  const QString& channelName() const { return channelName_; }
  // The channel's programmes from the start of today to the end of tomorrow, local time.
  std::vector<GuideProgramme> TodayAndTomorrow() const;
  qint64 now() const { return clock_(); }
  // Whether a download or a read of the cached copy is under way.
  bool busy() const { return busy_; }

 Q_SIGNALS:
  // The programme on now on the channel that plays and the next one ("21:30 天气预报", local
  // time); empty when there is none.
  void programmeChanged(const QString& now, const QString& next);
  // A guide was read, or the address or the channel changed: the programmes may differ.
  void guideChanged();

 private:
  void RefreshIfDue();
  void StartDownload();
  // Writes the downloaded guide (when `body` has one) and reads the cached copy, on the worker.
  void ReadOnWorker(std::optional<QByteArray> body);
  void TakeGuide(quint64 generation, std::shared_ptr<const ProgrammeGuide> guide);
  // Tells the programme on now and starts the timer for the next change.
  void UpdateProgramme();
  const GuideChannel* CurrentChannel() const;

  QString cacheFolder_;
  Clock clock_;
  QString address_;
  quint64 generation_ = 0;  // counts the addresses, so that a late read of an old one is dropped
  bool busy_ = false;
  qint64 lastAttemptMs_ = 0;  // of a download of address_; 0 for none
  qint64 readAtMs_ = 0;       // when guide_ was read
  std::shared_ptr<const ProgrammeGuide> guide_;
  QString channelName_;
  QString channelId_;
  QString nowText_;
  QString nextText_;
  QTimer changeTimer_;
  QThreadPool worker_;  // last: waits for the read under way before the rest goes
};

}  // namespace quenvox
