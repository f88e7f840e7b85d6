#include <QDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "fixtures/loopback_server.h"
#include "main_window_fixture.h"
#include "support/url_catcher.h"

namespace quenvox::test {
namespace {

// The information buttons show the vendor web server's pages over the video area.
TEST_F(MainWindowTest, InformationPagesShowOverTheVideoArea) {
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("ombrel"));
  QFile file(root.filePath(QStringLiteral("ombrel/2.htm")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      EncodeGbk(u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
                u"</head><body><p>推荐电台</p></body></html>"));
  file.close();
  LoopbackServer server(root.path());
  ASSERT_TRUE(server.isRunning());
  WriteConfig(QStringLiteral("[main]\nServer=") + server.url(QString()));
  MainWindow& w = Start();
  w.show();
  // No page view until a page is asked for.
  EXPECT_EQ(w.findChild<QTextBrowser*>(), nullptr);

  control<QToolButton>(QStringLiteral("GIF动画按钮2")).click();
  auto& page = control<QTextBrowser>(QStringLiteral("超文本浏览框"));
  EXPECT_TRUE(page.isVisible());
  EXPECT_EQ(page.geometry(), control(QStringLiteral("播放器")).geometry());
  w.resize(376, 246);
  EXPECT_EQ(page.geometry(), control(QStringLiteral("播放器")).geometry());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return page.toPlainText().contains(QStringLiteral("推荐电台")); }, 10000));

  control<QToolButton>(QStringLiteral("GIF动画按钮3")).click();  // a page the server does not have
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !page.toPlainText().contains(QStringLiteral("推荐电台")); }, 10000));
  control<QToolButton>(QStringLiteral("GIF动画按钮_正在播放")).click();
  EXPECT_TRUE(page.isHidden());

  // A page asked for earlier that answers later does not replace the one asked for last.
  ASSERT_TRUE(server.control(QStringLiteral("/ombrel/2.htm"), QStringLiteral("delay:1")));
  control<QToolButton>(QStringLiteral("GIF动画按钮2")).click();
  control<QToolButton>(QStringLiteral("GIF动画按钮3")).click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !page.toPlainText().isEmpty(); }, 10000));
  QTest::qWait(1500);
  EXPECT_FALSE(page.toPlainText().contains(QStringLiteral("推荐电台")));

  // Links open in the web browser, relative ones on the vendor server, and only http or https.
  {
    UrlCatcher browser;
    for (const char* href : {"5.htm", "/ombrel/6.htm", "http://example.org/a", "file:///etc/passwd",
                             "javascript:alert(1)"}) {
      Q_EMIT page.anchorClicked(QUrl(QString::fromLatin1(href)));
    }
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(server.url(QStringLiteral("/ombrel/5.htm"))),
                                           QUrl(server.url(QStringLiteral("/ombrel/6.htm"))),
                                           QUrl(QStringLiteral("http://example.org/a"))}));
  }

  // A page of megabytes is not laid out: the notice shows instead.
  QFile big(root.filePath(QStringLiteral("ombrel/4.htm")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(QByteArray("<p>") + QByteArray(3 * 1024 * 1024, 'x'));
  big.close();
  control<QToolButton>(QStringLiteral("GIF动画按钮4")).click();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return page.toPlainText().contains(QStringLiteral("页面暂时无法打开")); }, 10000));
}

}  // namespace
}  // namespace quenvox::test
