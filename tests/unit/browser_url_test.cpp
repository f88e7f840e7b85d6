/*
 * Checks which addresses BrowserUrl turns into a URL and which it answers with an empty one.
 * Addresses that start with a slash are appended to the server address from the settings, which is
 * why the paths are built in a temporary folder first and cleared at the end.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/app_paths.h"
#include "online/vendor_server.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(BrowserUrlTest, OnlyWebAddressesAndVendorPathsAreOpened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  BuildAppPaths(dir.path());
  struct Case {
    const char* server;
    const char* address;
    const char* url;  // empty: never opened
  };
  // A slash ending the server address is not doubled. "//elsewhere/x" is appended like any other
  // path, so it stays on host v instead of naming a new one.
  const Case cases[] = {
      {"http://v:8790/", "http://a.example/x?q=1&r=2", "http://a.example/x?q=1&r=2"},
      {"http://v:8790", "HTTPS://A.example/", "https://a.example/"},
      {"http://v:8790/", "/ombrel/2.htm", "http://v:8790/ombrel/2.htm"},
      {"http://v:8790", "//elsewhere/x", "http://v:8790//elsewhere/x"},
      {"http://v:8790", "file:///etc/passwd", ""},
      {"http://v:8790", "javascript:alert(1)", ""},
      {"http://v:8790", "ftp://a.example/", ""},
      {"http://v:8790", "http:/no-host", ""},
      {"http://v:8790", "www.example.com", ""},
      {"http://v:8790", "", ""},
      {"", "/ombrel/2.htm", ""},
      {"file:///tmp", "/ombrel/2.htm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The setting lasts from one case to the next, so each case writes its own server, the empty
    // one included.
    Config().WriteText(keys::kServer, QString::fromLatin1(c.server));
    EXPECT_EQ(BrowserUrl(QString::fromLatin1(c.address)), QUrl(QString::fromLatin1(c.url)));
  }
  ClearAppPaths();
}

}  // namespace
}  // namespace quenvox
