#include "online/logo_cache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

#include "core/background.h"
#include "core/file_write.h"
#include "online/directory_reader.h"
#include "platform/http.h"

namespace quenvox {
namespace {

constexpr int kMaxRunning = 4;
constexpr int kMaxLogoSide = 4096;

}  // namespace

QImage ReadLogo(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.size() > kMaxLogoBytes) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  static const QList<QByteArray> kPictureFormats = {"png", "jpeg", "jpg", "gif",
                                                    "bmp", "ico",  "webp"};
  if (!kPictureFormats.contains(reader.format().toLower())) return {};
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxLogoSide || size.height() > kMaxLogoSide) return {};
  if (size.width() > kLogoSize || size.height() > kLogoSize) {
    reader.setScaledSize(size.scaled(kLogoSize, kLogoSize, Qt::KeepAspectRatio));
  }
  return reader.read();
}

LogoCache::LogoCache(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

QString LogoCache::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/quenvox/logos");
}

QImage LogoCache::Logo(const QString& address) {
  if (const auto found = logos_.constFind(address); found != logos_.constEnd()) return *found;
  if (failed_.contains(address) || asked_.contains(address)) return {};
  if (!IsWebAddress(address)) {
    failed_.insert(address);
    return {};
  }
  asked_.insert(address);
  waiting_.append(address);
  StartNext();
  return {};
}

QString LogoCache::CachePath(const QString& address) const {
  return folder_ + u'/' +
         QString::fromLatin1(
             QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex()) +
         QStringLiteral(".logo");
}

void LogoCache::StartNext() {
  while (running_ < kMaxRunning && !waiting_.isEmpty()) {
    ++running_;
    const QString address = waiting_.takeFirst();
    // The cache first, read on a worker thread; the network when it has nothing.
    RunInBackground<QImage>(
        this,
        [path = CachePath(address)] {
          QFile file(path);
          if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLogoBytes) return QImage();
          return ReadLogo(file.readAll());
        },
        [this, address](QImage logo) {
          if (logo.isNull()) {
            Fetch(address);
          } else {
            Finish(address, logo);
          }
        });
  }
}

void LogoCache::Fetch(const QString& address) {
  HttpOptions options;
  options.maxBytes = kMaxLogoBytes;
  options.acceptErrorPages = false;
  options.headers = {ProgramUserAgent()};
  HttpGetAsync(
      QUrl(address), this,
      [this, address](std::optional<QByteArray> body) {
        // Read, and cached when it is a picture, on a worker thread.
        RunInBackground<QImage>(
            this,
            [body = std::move(body), folder = folder_, path = CachePath(address)] {
              const QImage logo = body ? ReadLogo(*body) : QImage();
              if (!logo.isNull() && QDir().mkpath(folder)) WriteFileAtomically(path, *body);
              return logo;
            },
            [this, address](QImage logo) { Finish(address, logo); });
      },
      options);
}

void LogoCache::Finish(const QString& address, const QImage& logo) {
  --running_;
  asked_.remove(address);
  if (logo.isNull()) {
    failed_.insert(address);
  } else {
    logos_.insert(address, logo);
    Q_EMIT logoReady(address, logo);
  }
  StartNext();
}

}  // namespace quenvox
