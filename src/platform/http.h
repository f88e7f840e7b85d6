#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

#include "core/wait_bounds.h"

namespace quenvox {

struct HttpOptions {
  // The whole request, from sending to the last body byte (shortened in tests, see
  // ScaledWaitBound).
  int timeoutMs = ScaledWaitBound(10000);
  // A longer body is abandoned as soon as it passes this size.
  qint64 maxBytes = 16 * 1024 * 1024;
  // Whether an error page (status 400 and up) counts as an answer; when not, it gives nothing,
  // as for a file that is downloaded to be stored.
  bool acceptErrorPages = true;
  // Extra request headers, name and value. A header whose name or value holds a line break or a
  // zero byte is left out (it could start a header or request of its own).
  QList<std::pair<QByteArray, QByteArray>> headers{};
};

// The header that names the program to a server: "User-Agent: Quenvox/<version>".
std::pair<QByteArray, QByteArray> ProgramUserAgent();

// GETs an http or https address without waiting, following up to 5 redirects that do not leave
// http/https or step down from https to http. `done` runs once on the GUI thread, never before this
// returns, with the body of whatever answer the server gives, error pages included, or nothing
// when no answer arrives: refused or failed connection, unknown host, timeout, a body above the
// cap, a connection closed before the answer, too many redirects, or an address of any other
// scheme (refused without a request). When `context` is destroyed first, the request is abandoned
// and `done` is not called.
// Requests go through the network module beside the executable, loaded on the first one; while
// it cannot be loaded, every request gives nothing. GUI thread only.
void HttpGetAsync(const QUrl& url, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done,
                  const HttpOptions& options = {});

}  // namespace quenvox
