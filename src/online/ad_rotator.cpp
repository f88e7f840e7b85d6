#include "online/ad_rotator.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>

#include "core/app_paths.h"
#include "core/ini.h"
#include "core/text.h"
#include "online/vendor_server.h"
#include "platform/atomic_file.h"
#include "platform/http.h"
#include "platform/timer.h"

namespace quenvox {
namespace {

constexpr int kRotationMs = 5000;
constexpr int kDownloadMs = 60000;
constexpr int kStopDownloadsMs = 300000;
constexpr int kPixelsPerByte = 6;

// Where the first CR LF at or after pos begins, or the end of the text.
qsizetype CrLfFrom(QByteArrayView bytes, qsizetype pos) {
  for (qsizetype lf = bytes.indexOf('\n', pos + 1); lf >= 0; lf = bytes.indexOf('\n', lf + 1)) {
    if (bytes[lf - 1] == '\r') return lf - 1;
  }
  return bytes.size();
}

QTimer* MakeClock(QObject* parent, const char16_t* name) {
  auto* clock = new QTimer(parent);
  clock->setObjectName(QString::fromUtf16(name));
  return clock;
}

// Control characters other than tabs and the CR LF that ends a line. No byte of a multi-byte
// character, in GBK or UTF-8, is one.
bool HasControls(QByteArrayView bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else if ((c >= 0 && c < ' ' && c != '\t') || c == '\x7F') {
      return true;
    }
  }
  return false;
}

}  // namespace

AdList::AdList(QByteArray file) : file_(std::move(file)) {
  const QByteArrayView bytes = file_.bytes({0, file_.size()});
  for (qsizetype pos = file_.firstLine(); pos < bytes.size();) {
    // Lines end at CR LF only; a lone CR or LF is part of the line. Neither "=" nor CR LF is a
    // byte of a multi-byte character.
    const qsizetype end = CrLfFrom(bytes, pos);
    const qsizetype eq = bytes.sliced(pos, end - pos).indexOf('=');
    if (eq >= 0) titles_.push_back({pos, pos + eq});
    pos = end + 2;
  }
}

AdList AdList::Read(const QString& path) {
  QFile file(path);
  // Unbuffered: the whole file is read at once.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return AdList(QByteArray());
  return AdList(file.readAll());
}

AdEntry AdList::at(qsizetype i) const {
  const TextSpan title = titles_[static_cast<size_t>(i)];
  const std::optional<TextSpan> address = ini::FindValue(file_, u"AD", title);
  return {file_.decode(title), address ? file_.decode(*address) : QString()};
}

QRect PlaceAdLink(int cw, int ch, qsizetype captionBytes, int linkHeight) {
  const double width = static_cast<double>(kPixelsPerByte) * static_cast<double>(captionBytes);
  const auto left = TruncToInt(cw / 2.0 - width / 2.0);
  return QRect(static_cast<int>(left), ch - linkHeight, static_cast<int>(TruncToInt(width)),
               linkHeight);
}

bool IsAdList(const QByteArray& bytes) {
  if (HasControls(bytes) || !IsOurText(bytes)) return false;
  const AdList list{bytes};
  if (list.size() == 0) return false;
  const AdEntry first = list.at(0);
  return !first.title.trimmed().isEmpty() && !first.address.trimmed().isEmpty();
}

bool StoreAdList(const QString& path, const std::optional<QByteArray>& body) {
  return body && IsUsableDownload(*body) && IsAdList(*body) && ReplaceListFile(path, *body);
}

AdRotator::AdRotator(QObject* parent)
    : QObject(parent),
      rotationClock_(MakeClock(this, u"广告时钟")),
      downloadClock_(MakeClock(this, u"广告时钟1")),
      stopClock_(MakeClock(this, u"广告时钟2")) {
  connect(rotationClock_, &QTimer::timeout, this, &AdRotator::RotateAd);
  connect(downloadClock_, &QTimer::timeout, this, &AdRotator::DownloadAdList);
  connect(stopClock_, &QTimer::timeout, this, &AdRotator::StopAdDownloads);
}

void AdRotator::Start() {
  random_.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
  RotateAd();
  SetTimerInterval(*rotationClock_, kRotationMs);
  SetTimerInterval(*downloadClock_, kDownloadMs);
  SetTimerInterval(*stopClock_, kStopDownloadsMs);
}

void AdRotator::RotateAd() {
  const AdList ads = AdList::Read(Paths().adListPath);
  if (ads.size() == 0) {
    Q_EMIT adChanged(QString(), QString());
    return;
  }
  const AdEntry ad = ads.at(random_.bounded(static_cast<qint64>(ads.size())));
  Q_EMIT adChanged(ad.title, ad.address);
}

void AdRotator::DownloadAdList() {
  if (downloading_) return;
  downloading_ = true;
  HttpOptions options;
  options.acceptErrorPages = false;  // a "not found" page is no list
  HttpGetAsync(
      VendorUrl(u"/ombrel/AD.ini"), this,
      [this](const std::optional<QByteArray>& body) {
        downloading_ = false;
        StoreAdList(Paths().adListPath, body);
      },
      options);
}

void AdRotator::StopAdDownloads() {
  SetTimerInterval(*downloadClock_, 0);
  SetTimerInterval(*stopClock_, 0);
}

}  // namespace quenvox
