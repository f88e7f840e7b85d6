/*
 * Runs the download functions against a loopback server and checks when they give a body and when
 * they give nothing. Most tests go through GetAndWait, which waits for the answer; the
 * asynchronous form is tested for when it calls back and for what happens if its context goes
 * away. The server and its folder are shared by the whole suite, and the server is reset before
 * each test. Time limits, size caps, redirects, refused schemes and a missing network module are
 * each covered.
 */
#include "platform/http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "core/app_paths.h"
#include "fixtures/loopback_server.h"
#include "support/http_wait.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

using test::GetAndWait;
using test::LoopbackServer;

// The fixed seed gives the same bytes on every run. Only whole 4-byte units are filled, so size
// must be a multiple of 4 or the last bytes stay uninitialised; 3 MiB is one.
QByteArray RandomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator generator(7);
  generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / sizeof(quint32));
  return bytes;
}

// One server for the suite; files below its root are served by name.
class HttpTest : public ::testing::Test {
 protected:
  // The folder comes first because WriteFile writes into it, and the server is started once the
  // files are there.
  static void SetUpTestSuite() {
    root_ = std::make_unique<QTemporaryDir>();
    WriteFile(QStringLiteral("hello.txt"), "hello");
    WriteFile(QStringLiteral("big.bin"), BigBody());
    server_ = std::make_unique<LoopbackServer>(root_->path());
  }
  static void TearDownTestSuite() {
    // The server goes before the folder it serves from.
    server_.reset();
    root_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(server_->isRunning());
    // Clears what the previous test left on the shared server; the request count of 0 expected
    // further down depends on it.
    ASSERT_TRUE(server_->reset());
  }

  // Made once and kept, so the file on the server and the expected body are the same bytes.
  static const QByteArray& BigBody() {
    static const QByteArray body = RandomBytes(3 * 1024 * 1024);
    return body;
  }
  static QUrl Url(const QString& path) { return QUrl(server_->url(path)); }
  static int RequestCount() {
    return static_cast<int>(server_->getJson("/_requests").array().size());
  }

  static inline std::unique_ptr<LoopbackServer> server_;

 private:
  static void WriteFile(const QString& name, const QByteArray& content) {
    QFile file(root_->filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  static inline std::unique_ptr<QTemporaryDir> root_;
};

// An error status is still an answer: the body of a 404 or 503 page is returned like that of any
// other page.
TEST_F(HttpTest, ReturnsTheBodyOfWhateverAnswerArrives) {
  ASSERT_TRUE(server_->control("/text", QStringLiteral("body:\u4e2d\u6587 ok")));
  // These bytes include a zero, 0x80, 0xff and line ends, which would be damaged if the body were
  // handled as text.
  ASSERT_TRUE(server_->control("/binary", "bytes:000d0a1a80ff0d0a00"));
  const struct {
    const char* path;
    QByteArray body;
  } cases[] = {
      {"/hello.txt", "hello"},
      {"/404", "404 Not Found\n"},
      {"/missing.txt", "404 Not Found\n"},
      {"/text", QStringLiteral("\u4e2d\u6587 ok").toUtf8()},
      {"/binary", QByteArray::fromHex("000d0a1a80ff0d0a00")},
      {"/big.bin", BigBody()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetAndWait(Url(c.path)), c.body) << c.path;
  }
  const std::optional<QByteArray> html = GetAndWait(Url("/html"));
  ASSERT_TRUE(html);
  EXPECT_TRUE(html->contains("<title>503 Service Unavailable</title>"));
}

TEST_F(HttpTest, ReturnsNothingWhenNoAnswerArrives) {
  // Keeps the requests that never finish down to a second and a half each.
  const HttpOptions shortWait{.timeoutMs = 1500};
  // Nothing listens on this port, so the connection itself is refused.
  const QUrl refused(QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackServer::closedPort()));
  EXPECT_EQ(GetAndWait(refused, shortWait), std::nullopt);
  EXPECT_EQ(GetAndWait(Url("/close"), shortWait), std::nullopt);
  EXPECT_EQ(GetAndWait(Url("/hang"), shortWait), std::nullopt);
  // The limit covers the whole request: an endless body that never pauses ends by it too.
  EXPECT_EQ(GetAndWait(Url("/stream.mp3"), shortWait), std::nullopt);
}

TEST_F(HttpTest, BodyAboveTheCapIsAbandoned) {
  // The cap is inclusive: a body of exactly maxBytes arrives, and one byte more gives nothing.
  // "hello" has 5 bytes and fails a cap of 4, and the text of an error page is held to the cap
  // too.
  const qint64 size = BigBody().size();
  EXPECT_EQ(GetAndWait(Url("/big.bin"), {.maxBytes = size}), BigBody());
  EXPECT_EQ(GetAndWait(Url("/big.bin"), {.maxBytes = size - 1}), std::nullopt);
  EXPECT_EQ(GetAndWait(Url("/hello.txt"), {.maxBytes = 4}), std::nullopt);
  EXPECT_EQ(GetAndWait(Url("/404"), {.maxBytes = 4}), std::nullopt);

  // An endless stream ends only by the cap: well before the time limit.
  const HttpOptions options{.timeoutMs = 60000, .maxBytes = 48 * 1024};
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_EQ(GetAndWait(Url("/stream.mp3"), options), std::nullopt);
  // The cap and the time limit both end in nullopt, so only the clock tells which one stopped the
  // request.
  EXPECT_LT(elapsed.elapsed(), options.timeoutMs);
}

TEST_F(HttpTest, OtherSchemesAreRefusedWithoutARequest) {
  const QString port = QString::number(server_->port());
  // The two addresses with a port lead to the running server, so a request that was sent after all
  // could show up in its count.
  const QString urls[] = {
      QStringLiteral("file:///etc/passwd"),
      QStringLiteral("data:text/plain,hello"),
      QStringLiteral("ftp://127.0.0.1:") + port + QStringLiteral("/hello.txt"),
      QStringLiteral("127.0.0.1:") + port + QStringLiteral("/hello.txt"),
      QString(),
  };
  for (const QString& url : urls) {
    EXPECT_EQ(GetAndWait(QUrl(url)), std::nullopt) << url.toStdString();
  }
  EXPECT_EQ(RequestCount(), 0);
}

// Answers "/<n>" with a redirect to "/<n-1>" and "/1" with one to `last`: a request for "/<n>"
// meets n redirects.
class RedirectServer {
 public:
  // Lives in the test's own thread, so it answers only while GetAndWait lets the event loop run.
  explicit RedirectServer(QByteArray last) : last_(std::move(last)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      // One signal can stand for several waiting connections, so all of them are taken.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The request may arrive in pieces. Each connection collects them in a buffer of its own,
        // which lives as long as the handler that holds it.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
          *request += socket->readAll();
          // The blank line ends the request's headers; until it arrives there is nothing to
          // answer.
          if (!request->contains("\r\n\r\n")) return;
          // "GET /3 HTTP/1.1" splits into words, the second is "/3", and without its slash it
          // gives 3.
          const int n = request->split(' ').value(1).mid(1).toInt();
          socket->write(
              "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nConnection: close\r\nLocation: " +
              (n > 1 ? "/" + QByteArray::number(n - 1) : last_) + "\r\n\r\n");
          // Closes only after the answer has been written out, and the client opens a new
          // connection for the next step.
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl url(int n) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(n));
  }

 private:
  QTcpServer server_;
  QByteArray last_;
};

TEST_F(HttpTest, FollowsUpToFiveRedirectsWithinHttp) {
  RedirectServer redirects(Url("/hello.txt").toEncoded());
  // /5 leads through /4, /3, /2 and /1 to the file, which makes five redirects. Starting at /6
  // adds a sixth, and the request gives nothing.
  EXPECT_EQ(GetAndWait(redirects.url(5)), "hello");
  EXPECT_EQ(GetAndWait(redirects.url(6)), std::nullopt);

  // The target of a redirect is held to the same schemes as a first address.
  RedirectServer toFile("file:///etc/passwd");
  EXPECT_EQ(GetAndWait(toFile.url(1)), std::nullopt);
}

// A proxy set for the machine must not divert loopback requests, the tests' among them.
TEST_F(HttpTest, LoopbackRequestsBypassTheProxy) {
  const QByteArray saved = qgetenv("http_proxy");
  // The proxy named here is a closed port, so any request sent through it would fail; getting
  // "hello" proves that it was bypassed.
  qputenv("http_proxy",
          QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::closedPort()).toLatin1());
  const QString port = QString::number(server_->port());
  EXPECT_EQ(GetAndWait(Url("/hello.txt")), "hello");
  // The name localhost must bypass the proxy just as the number does.
  EXPECT_EQ(
      GetAndWait(QUrl(QStringLiteral("http://localhost:") + port + QStringLiteral("/hello.txt"))),
      "hello");
  // The checks above are EXPECT and not ASSERT, so the old value is put back even when one of them
  // fails. A null value means that the variable was not set.
  if (saved.isNull()) {
    qunsetenv("http_proxy");
  } else {
    qputenv("http_proxy", saved);
  }
}

TEST_F(HttpTest, AsyncFormDeliversOnceAfterReturning) {
  QObject context;
  std::vector<std::optional<QByteArray>> results;
  const auto record = [&](std::optional<QByteArray> body) { results.push_back(std::move(body)); };
  HttpGetAsync(Url("/hello.txt"), &context, record);
  HttpGetAsync(QUrl(QStringLiteral("file:///etc/passwd")), &context, record);
  // Even the refused address, which needs no network, is reported later from the event loop and
  // not from inside the call. Callers can rely on finishing their own work first.
  EXPECT_TRUE(results.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 10000));
  // Another request finishing later leaves the delivered results alone.
  EXPECT_EQ(GetAndWait(Url("/hello.txt")), "hello");
  // The two results may come in either order, so only the set is compared. Exactly two also shows
  // that neither was delivered twice.
  EXPECT_THAT(results, ::testing::UnorderedElementsAre(std::nullopt, QByteArray("hello")));
}

TEST_F(HttpTest, AsyncFormIsDroppedWithItsContext) {
  ASSERT_TRUE(server_->control("/slow", "delay:1"));
  int calls = 0;
  auto context = std::make_unique<QObject>();
  HttpGetAsync(Url("/slow"), context.get(), [&](std::optional<QByteArray>) { ++calls; });
  // This one is refused without a request, but its callback is still waiting for the event loop
  // and has to be dropped with the context as well.
  HttpGetAsync(QUrl(QStringLiteral("ftp://x/")), context.get(),
               [&](std::optional<QByteArray>) { ++calls; });
  // The event loop has not run since the two calls, so neither callback can have fired before the
  // context is gone.
  context.reset();
  // By the time this answer arrives, the dropped request's would have arrived as well.
  EXPECT_EQ(GetAndWait(Url("/slow")), "404 Not Found\n");
  EXPECT_EQ(calls, 0);
}

// Run in a process of its own (a module, once loaded, stays loaded).
using HttpDeathTest = HttpTest;

TEST_F(HttpDeathTest, WithoutTheNetworkModuleNothingIsDownloadedUntilItIsThere) {
  // This style starts the test program afresh for the child process. A plain fork would inherit a
  // network module that an earlier test had already loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With an empty module folder the first request gives nothing; once the real folder is set, the
  // second one must give "hello". The child exits with 0 only if both hold, and its error output
  // must contain the message.
  EXPECT_EXIT(
      {
        const QTemporaryDir empty;
        SetModuleDirectory(empty.path());
        bool ok = GetAndWait(Url("/hello.txt")) == std::nullopt;
        // The next request tries again.
        SetModuleDirectory(QStringLiteral(QUENVOX_DIST_DIR));
        ok = ok && GetAndWait(Url("/hello.txt")) == QByteArray("hello");
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "downloads are unavailable");
}

}  // namespace
}  // namespace quenvox
