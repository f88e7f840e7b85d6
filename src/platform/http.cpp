#include "platform/http.h"

#include <QLibrary>
#include <memory>
#include <utility>

#include "core/app_paths.h"
#include "platform/http_module.h"

namespace quenvox {
namespace {

// The network module, loaded on the first request: a session without downloads never maps the
// network library. A module that cannot be loaded fails that request (one warning); a later
// request tries again.
StartHttpGetFunction StartFunction() {
  static StartHttpGetFunction start = nullptr;
  static bool warned = false;
  if (start) return start;
  QLibrary library(ModulePath(QStringLiteral("quenvox-net")));
  if (library.load())
    start = reinterpret_cast<StartHttpGetFunction>(library.resolve(kStartHttpGetSymbol));
  if (!start && !warned) {
    warned = true;
    qWarning("Quenvox: downloads are unavailable: %s", qUtf8Printable(library.errorString()));
  }
  return start;
}

QObject* StartGet(const QUrl& url, const HttpOptions& options, HttpDone done) {
  const StartHttpGetFunction start = StartFunction();
  return start ? start(url, options, std::move(done)) : nullptr;
}

}  // namespace

std::pair<QByteArray, QByteArray> ProgramUserAgent() {
  return {QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Quenvox/" QUENVOX_VERSION)};
}

void HttpGetAsync(const QUrl& url, QObject* context, HttpDone done, const HttpOptions& options) {
  // Cleared when the context goes, so that a request finishing meanwhile calls nothing.
  auto pending = std::make_shared<HttpDone>(std::move(done));
  QObject* request = StartGet(url, options, [pending](std::optional<QByteArray> body) {
    if (*pending) std::exchange(*pending, nullptr)(std::move(body));
  });
  if (!request) {
    QMetaObject::invokeMethod(
        context, [pending] { (*pending)(std::nullopt); }, Qt::QueuedConnection);
    return;
  }
  QObject::connect(context, &QObject::destroyed, request, [pending, request] {
    *pending = nullptr;
    request->deleteLater();
  });
}

}  // namespace quenvox
