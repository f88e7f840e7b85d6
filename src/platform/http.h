#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace quenvox {

struct HttpOptions {
  // The whole request, from sending to the last body byte.
  int timeoutMs = 10000;
  // A longer body is abandoned as soon as it passes this size.
  qint64 maxBytes = 16 * 1024 * 1024;
  // Whether an error page (status 400 and up) counts as an answer; when not, it gives nothing,
  // as for a file that is downloaded to be stored.
  bool acceptErrorPages = true;
};

// GETs an http or https address, following up to 5 redirects that do not leave http/https or
// step down from https to http. Returns the body of whatever answer the server gives, error pages
// included, or nothing when no answer arrives: refused or failed connection, unknown host,
// timeout, a body above the cap, a connection closed before the answer, too many redirects, or
// an address of any other scheme (refused without a request).
// Requests go through the network module beside the executable, loaded on the first one; while
// it cannot be loaded, every request gives nothing.
// The windows keep painting while it waits, but user input waits until it returns. GUI thread only.
std::optional<QByteArray> HttpGet(const QUrl& url, const HttpOptions& options = {});

// The same request without waiting: `done` runs once on the GUI thread with the result, never
// before this returns. When `context` is destroyed first, the request is abandoned and `done`
// is not called.
void HttpGetAsync(const QUrl& url, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done,
                  const HttpOptions& options = {});

// Keeps an action from starting again while it runs: the event processing during a download
// lets other handlers run nested. Only the guard that found the flag clear holds it, and clears
// it when it goes.
class BusyGuard {
 public:
  explicit BusyGuard(bool& flag) : flag_(flag), acquired_(!flag) { flag_ = true; }
  ~BusyGuard() {
    if (acquired_) flag_ = false;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

  bool acquired() const { return acquired_; }

 private:
  bool& flag_;
  bool acquired_;
};

}  // namespace quenvox
