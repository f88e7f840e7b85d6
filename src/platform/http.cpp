#include "platform/http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <utility>

namespace quenvox {
namespace {

using Done = std::function<void(std::optional<QByteArray>)>;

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

// Starts a GET whose result goes to `done` once, from the event loop. Returns nullptr, without
// calling `done`, for an address that is not http/https. abort() on the reply finishes it at once.
QNetworkReply* StartGet(const QUrl& url, const HttpOptions& options, Done done) {
  if (!IsHttp(url)) return nullptr;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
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

}  // namespace

std::optional<QByteArray> HttpGet(const QUrl& url, const HttpOptions& options) {
  std::optional<QByteArray> result;
  bool finished = false;
  QEventLoop loop;
  QNetworkReply* reply = StartGet(url, options, [&](std::optional<QByteArray> body) {
    result = std::move(body);
    finished = true;
    loop.quit();
  });
  if (!reply) return std::nullopt;
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The loop also ends when the application is told to quit; the request is abandoned then.
  if (!finished) reply->abort();
  return result;
}

void HttpGetAsync(const QUrl& url, QObject* context, Done done, const HttpOptions& options) {
  // Cleared when the context goes, before the abort that finishes the reply.
  auto pending = std::make_shared<Done>(std::move(done));
  QNetworkReply* reply = StartGet(url, options, [pending](std::optional<QByteArray> body) {
    if (*pending) std::exchange(*pending, nullptr)(std::move(body));
  });
  if (!reply) {
    QMetaObject::invokeMethod(
        context, [pending] { (*pending)(std::nullopt); }, Qt::QueuedConnection);
    return;
  }
  QObject::connect(context, &QObject::destroyed, reply, [pending, reply] {
    *pending = nullptr;
    reply->abort();
  });
}

}  // namespace quenvox
