#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QTest>
#include <QUrl>
#include <optional>

#include "platform/http.h"

namespace quenvox::test {

// Runs one request of the program's HTTP client to its end and returns what it delivered. A
// request that delivers nothing well after its time limit is a test failure.
inline std::optional<QByteArray> GetAndWait(const QUrl& url, const HttpOptions& options = {}) {
  QObject context;
  std::optional<std::optional<QByteArray>> delivered;
  HttpGetAsync(
      url, &context, [&](std::optional<QByteArray> body) { delivered = std::move(body); }, options);
  if (!QTest::qWaitFor([&] { return delivered.has_value(); }, options.timeoutMs + 10000)) {
    ADD_FAILURE() << "no result from " << url.toString().toStdString();
    return std::nullopt;
  }
  return *delivered;
}

}  // namespace quenvox::test
