#include "online/programme_guide_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

#include "core/file_write.h"
#include "core/wait_bounds.h"
#include "platform/http.h"

namespace quenvox {
namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// A guide read keeps the programmes from a day back to two days on (and a little more, for a
// change of summer time).
constexpr qint64 kKeepBackMs = kDayMs + 2LL * 60 * 60 * 1000;
constexpr qint64 kKeepOnMs = 2 * kDayMs + 2LL * 60 * 60 * 1000;
// The change timer looks at least this often, so that a guide read meanwhile or a clock that
// jumped is seen.
constexpr qint64 kLongestWaitMs = 60LL * 60 * 1000;

qint64 SystemClock() {
  return QDateTime::currentMSecsSinceEpoch();
}

QString ProgrammeLine(const GuideProgramme& programme) {
  return QDateTime::fromMSecsSinceEpoch(programme.startMs).toString(QStringLiteral("HH:mm ")) +
         programme.title;
}

}  // namespace

ProgrammeGuideService::ProgrammeGuideService(QString cacheFolder, Clock clock, QObject* parent)
    : QObject(parent),
      cacheFolder_(std::move(cacheFolder)),
      clock_(clock ? std::move(clock) : Clock(SystemClock)) {
  worker_.setMaxThreadCount(1);
  changeTimer_.setSingleShot(true);
  connect(&changeTimer_, &QTimer::timeout, this, [this] {
    RefreshIfDue();
    UpdateProgramme();
  });
}

ProgrammeGuideService::~ProgrammeGuideService() {
  worker_.waitForDone();
}

QString ProgrammeGuideService::DefaultCacheFolder() {
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (!QDir::isAbsolutePath(cache)) cache = QDir::homePath() + QStringLiteral("/.cache");
  return cache + QStringLiteral("/quenvox");
}

QString ProgrammeGuideService::CachePath(const QString& address) const {
  const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1);
  return cacheFolder_ + QStringLiteral("/guide-%1.xmltv").arg(QString::fromLatin1(hash.toHex()));
}

void ProgrammeGuideService::SetAddress(const QString& address) {
  if (address != address_) {
    address_ = address;
    ++generation_;
    busy_ = false;
    lastAttemptMs_ = 0;
    readAtMs_ = 0;
    guide_.reset();
    Q_EMIT guideChanged();
    UpdateProgramme();
  }
  RefreshIfDue();
}

void ProgrammeGuideService::SetChannel(const QString& name, const QString& tvgId) {
  if (name == channelName_ && tvgId == channelId_) return;
  channelName_ = name;
  channelId_ = tvgId;
  Q_EMIT guideChanged();
  UpdateProgramme();
}

// The cached copy is read first when nothing has been read of it for a while (the programmes
// kept follow the time of the read); once read, a download follows when the copy is old and none
// was tried lately.
void ProgrammeGuideService::RefreshIfDue() {
  if (address_.isEmpty() || busy_) return;
  const qint64 now = clock_();
  const QFileInfo cached(CachePath(address_));
  const bool copyFresh =
      cached.exists() && now - cached.lastModified().toMSecsSinceEpoch() < kRefreshMs;
  const bool tried = lastAttemptMs_ != 0 && now - lastAttemptMs_ < kRefreshMs;
  if (cached.exists() && (readAtMs_ == 0 || now - readAtMs_ >= kRefreshMs)) {
    ReadOnWorker(std::nullopt);  // TakeGuide looks again
  } else if (!copyFresh && !tried) {
    StartDownload();
  }
}

void ProgrammeGuideService::StartDownload() {
  busy_ = true;
  lastAttemptMs_ = clock_();
  HttpOptions options;
  options.timeoutMs = ScaledWaitBound(60000);
  options.maxBytes = kMaxDownloadBytes;
  options.acceptErrorPages = false;
  HttpGetAsync(
      QUrl(address_), this,
      [this, generation = generation_](std::optional<QByteArray> body) {
        if (generation != generation_) return;
        busy_ = false;
        if (body) ReadOnWorker(std::move(body));  // nothing: the copy read before stays
      },
      options);
}

void ProgrammeGuideService::ReadOnWorker(std::optional<QByteArray> body) {
  busy_ = true;
  const qint64 now = clock_();
  readAtMs_ = now;
  GuideLimits limits;
  limits.keepFromMs = now - kKeepBackMs;
  limits.keepUntilMs = now + kKeepOnMs;
  worker_.start([this, generation = generation_, path = CachePath(address_), folder = cacheFolder_,
                 body = std::move(body), limits] {
    auto guide = std::make_shared<ProgrammeGuide>();
    // A download is read as it arrived once its copy is kept; a copy that cannot be written
    // leaves the old one, which is read instead.
    if (body && QDir().mkpath(folder) && WriteFileAtomically(path, *body) == WriteError::None) {
      *guide = ReadProgrammeGuide(*body, limits);
    } else if (QFile file(path); file.open(QIODevice::ReadOnly)) {
      *guide = ReadProgrammeGuide(file, limits);
    }
    QMetaObject::invokeMethod(
        this, [this, generation, guide] { TakeGuide(generation, guide); }, Qt::QueuedConnection);
  });
}

void ProgrammeGuideService::TakeGuide(quint64 generation,
                                      std::shared_ptr<const ProgrammeGuide> guide) {
  if (generation != generation_) return;
  busy_ = false;
  // What a broken or truncated guide held up to the fault is kept: better than no guide.
  guide_ = std::move(guide);
  Q_EMIT guideChanged();
  UpdateProgramme();
  RefreshIfDue();
}

const GuideChannel* ProgrammeGuideService::CurrentChannel() const {
  if (!guide_ || channelName_.isEmpty()) return nullptr;
  return guide_->FindChannel(channelId_, channelName_);
}

std::vector<GuideProgramme> ProgrammeGuideService::TodayAndTomorrow() const {
  const GuideChannel* channel = CurrentChannel();
  if (!channel) return {};
  const QDate today = QDateTime::fromMSecsSinceEpoch(clock_()).date();
  const qint64 from = today.startOfDay().toMSecsSinceEpoch();
  const qint64 until = today.addDays(2).startOfDay().toMSecsSinceEpoch();
  std::vector<GuideProgramme> programmes;
  std::copy_if(
      channel->programmes.begin(), channel->programmes.end(), std::back_inserter(programmes),
      [from, until](const GuideProgramme& p) { return p.stopMs > from && p.startMs < until; });
  return programmes;
}

void ProgrammeGuideService::UpdateProgramme() {
  changeTimer_.stop();
  QString nowText;
  QString nextText;
  const qint64 now = clock_();
  qint64 changeAt = now + kLongestWaitMs;
  if (const GuideChannel* channel = CurrentChannel()) {
    const std::vector<GuideProgramme>& programmes = channel->programmes;
    // The first programme that has not ended.
    const auto current =
        std::upper_bound(programmes.begin(), programmes.end(), now,
                         [](qint64 time, const GuideProgramme& p) { return time < p.stopMs; });
    auto next = current;
    if (current != programmes.end() && current->startMs <= now) {
      nowText = current->title;
      changeAt = std::min(changeAt, current->stopMs);
      ++next;
    }
    if (next != programmes.end()) {
      nextText = ProgrammeLine(*next);
      changeAt = std::min(changeAt, next->startMs);
    }
  }
  if (!channelName_.isEmpty() && !address_.isEmpty()) {
    changeTimer_.start(static_cast<int>(std::clamp<qint64>(changeAt - now, 1000, kLongestWaitMs)));
  }
  if (nowText == nowText_ && nextText == nextText_) return;
  nowText_ = nowText;
  nextText_ = nextText;
  Q_EMIT programmeChanged(nowText_, nextText_);
}

}  // namespace quenvox
