#include "online/info_page.h"

#include <QStringDecoder>

#include "core/text.h"
#include "online/vendor_server.h"
#include "platform/http.h"

namespace quenvox {
namespace {

// The pages are a few kilobytes; a larger answer is not shown (laying out a page of megabytes
// holds the windows for seconds).
constexpr qint64 kMaxInfoPageBytes = 2 * 1024 * 1024;

// Pages are GBK text like the rest of the server's files unless they declare another encoding
// (Qt reports UTF-8 also when nothing is declared, so UTF-8 that does not decode falls back).
QString DecodeHtml(const QByteArray& page) {
  const std::optional<QStringConverter::Encoding> declared =
      QStringConverter::encodingForHtml(page);
  if (!declared || *declared == QStringConverter::Latin1) return DecodeText(page);
  if (*declared == QStringConverter::Utf8) return DecodeUtf8OrGbk(page);
  return QStringDecoder(*declared).decode(page);
}

}  // namespace

void FetchInfoPage(const QString& path, QObject* context, std::function<void(QString)> done) {
  HttpOptions options;
  options.maxBytes = kMaxInfoPageBytes;
  HttpGetAsync(
      VendorUrl(path), context,
      [done = std::move(done)](const std::optional<QByteArray>& body) {
        done(body ? DecodeHtml(*body)
                  : QStringLiteral("<p style='margin:16px'>页面暂时无法打开。</p>"));
      },
      options);
}

void InfoPages::Show(const QString& path) {
  path_ = path;
  const int request = ++request_;
  FetchInfoPage(path, this, [this, request](const QString& html) {
    if (request == request_) Q_EMIT pageLoaded(html);
  });
}

void InfoPages::OpenLink(const QUrl& link) const {
  OpenInBrowser(link.isRelative() ? VendorUrl(path_).resolved(link).toString() : link.toString());
}

}  // namespace quenvox
