#include "fixtures/loopback_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>

#include "support/http_wait.h"
#include "support/print_qt.h"

namespace quenvox::test {
namespace {

// Tests running side by side share one server (under ctest; run by hand, each object starts a
// server of its own): each object's session keeps its folder, overrides, connection counts and
// request log to itself.
TEST(LoopbackServerTest, SessionsKeepTheirStateApart) {
  QTemporaryDir rootA;
  QTemporaryDir rootB;
  for (auto [root, text] : {std::pair{&rootA, "a"}, std::pair{&rootB, "b"}}) {
    QFile file(root->filePath(QStringLiteral("name.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  LoopbackServer a(rootA.path());
  LoopbackServer b(rootB.path());
  ASSERT_TRUE(a.isRunning() && b.isRunning());
  const auto get = [](const LoopbackServer& server) {
    return GetAndWait(QUrl(server.url(QStringLiteral("/name.txt")))).value_or("<none>");
  };
  const auto requests = [](LoopbackServer& server) {
    QStringList paths;
    for (const QJsonValue& path : server.getJson(QStringLiteral("/_requests")).array()) {
      paths << path.toString();
    }
    return paths;
  };
  const QStringList once{QStringLiteral("/name.txt")};

  ASSERT_TRUE(a.control(QStringLiteral("/name.txt"), QStringLiteral("body:override")));
  EXPECT_EQ(get(a), QByteArray("override"));
  EXPECT_EQ(get(b), QByteArray("b"));
  EXPECT_EQ(requests(b), once);

  ASSERT_TRUE(a.reset());
  EXPECT_EQ(requests(a), QStringList());
  EXPECT_EQ(requests(b), once);
  EXPECT_EQ(get(a), QByteArray("a"));
  const QJsonObject connections =
      b.getJson(QStringLiteral("/_stats"))[QLatin1String("connections")].toObject();
  EXPECT_EQ(connections, (QJsonObject{{QStringLiteral("/name.txt"), 1}}));
}

}  // namespace
}  // namespace quenvox::test
