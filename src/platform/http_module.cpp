#include "platform/http_module.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace quenvox {
namespace {

constexpr int kMaxRedirects = 5;

// One manager for the process, owned by the application object so that it goes before the
// network internals do.
QNetworkAccessManager& Manager() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

bool IsHttp(const QUrl& url) {
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == u"http" || scheme == u"https");
}

// The body of the server's answer: a success or an error page (400 and up, which Qt reports as
// content and server errors). Transport, proxy and redirect failures, aborts and redirects that
// were not followed (to another scheme) leave nothing.
std::optional<QByteArray> Result(QNetworkReply& reply, bool acceptErrorPages) {
  const QNetworkReply::NetworkError error = reply.error();
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const bool answered =
      status.isValid() &&
      (error == QNetworkReply::NoError ||
       (acceptErrorPages && status.toInt() >= 400 && error >= QNetworkReply::ContentAccessDenied));
  return answered ? std::optional(reply.readAll()) : std::nullopt;
}

bool IsHeaderText(const QByteArray& text) {
  return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

}  // namespace
}  // namespace quenvox

extern "C" Q_DECL_EXPORT QObject* QuenvoxStartHttpGet(const QUrl& url,
                                                      const quenvox::HttpOptions& options,
                                                      quenvox::HttpDone done) {
  using namespace quenvox;
  if (!IsHttp(url)) return nullptr;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  for (const auto& [name, value] : options.headers) {
    if (!name.isEmpty() && IsHeaderText(name) && IsHeaderText(value)) {
      request.setRawHeader(name, value);
    }
  }
  QNetworkReply* reply = Manager().get(request);

  auto* timeout = new QTimer(reply);
  timeout->setSingleShot(true);
  QObject::connect(timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
  timeout->start(options.timeoutMs);

  // Nothing is read before the end, so everything received is still available.
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, max = options.maxBytes] {
    if (reply->bytesAvailable() > max) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [reply, errorPages = options.acceptErrorPages, done = std::move(done)] {
                     reply->deleteLater();
                     done(Result(*reply, errorPages));
                   });
  return reply;
}
