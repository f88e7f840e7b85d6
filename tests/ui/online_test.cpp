/*
 * Runs the whole program against a web server on loopback to test the advertisement link, the
 * update check and the about window. The server and its directory are shared by the suite, and
 * SetUp() resets the server so that no scripted answer or logged request reaches the next test. A
 * test scripts the answers and writes its files, starts the program, then acts through menus and
 * clicks. What the user would see is read from prompts_ as message texts, and what would open in
 * the browser from browser_.
 */
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "fixtures/loopback_server.h"
#include "main_window_fixture.h"
#include "online/ad_rotator.h"
#include "online/update_check.h"
#include "online/vendor_server.h"
#include "shell/link_label.h"
#include "support/url_catcher.h"

namespace quenvox::test {
namespace {

// The whole program with the vendor web server on loopback (serving up.ini "1.0"; other answers
// are scripted per test) and the web browser caught.
class OnlineTest : public MainWindowTest {
 protected:
  // Runs once for the suite, so a server that failed to start is noticed in SetUp(), where each
  // test asserts that it is running.
  static void SetUpTestSuite() {
    root_ = std::make_unique<QTemporaryDir>();
    QDir(root_->path()).mkpath(QStringLiteral("ombrel"));
    QFile up(root_->filePath(QStringLiteral("ombrel/up.ini")));
    if (up.open(QIODevice::WriteOnly)) up.write("1.0");
    server_ = std::make_unique<LoopbackServer>(root_->path());
  }
  static void TearDownTestSuite() {
    // The server goes first because it serves files from the directory that root_ deletes.
    server_.reset();
    root_.reset();
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(server_->isRunning());
    ASSERT_TRUE(server_->reset());
  }
  // Starts the program with config.ini holding the server and `more`.
  MainWindow& StartWith(const QString& more = {}) {
    // `more` follows the [Main] keys directly, so plain lines such as "update=1.0" belong to that
    // section. This overload hides the fixture's StartWith(), which takes the whole file text.
    WriteConfig(QStringLiteral("[Main]\nSoftName=Quenvox\nServer=") + server_->url(QString()) +
                u'\n' + more);
    return Start();
  }
  static QString Vendor(const char* path) { return server_->url(QString::fromLatin1(path)); }
  // The message boxes shown so far, as "title|text".
  QStringList Messages() const {
    QStringList texts;
    for (const PromptRecord& r : prompts_.records) texts << r.title + u'|' + r.text;
    return texts;
  }
  // Runs the help menu's update check to its end; returns what it found.
  UpdateCheckResult CheckForUpdate() {
    // The spy exists before the menu is triggered, so even a result that comes at once is caught.
    QSignalSpy checked(&program().updateChecker(), &UpdateChecker::checked);
    MenuItem(window(), QStringLiteral("&U.检查更新")).trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !checked.isEmpty(); }, 15000));
    // The result may be signalled before the check has ended. Waiting for that too lets the caller
    // start another check, which would otherwise be ignored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program().updateChecker().checking(); }, 5000));
    // After a timeout there is no signal to read. The failure is already recorded, and Failed is
    // returned in place of an access to an empty list.
    return checked.isEmpty() ? UpdateCheckResult::Failed
                             : checked[0].at(0).value<UpdateCheckResult>();
  }
  static void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

  static inline std::unique_ptr<QTemporaryDir> root_;
  static inline std::unique_ptr<LoopbackServer> server_;
  UrlCatcher browser_;
};

// These texts have the "title|text" form that Messages() returns.
const QString kNoServer =
    QStringLiteral("失败|更新错误！连接服务器失败\r\n请检查您的网络连接状态！");
const QString kNewVersion = QStringLiteral("提示|有新版本,是否立即升级？");
const QString kUpToDate = QStringLiteral("提示|您当前为最新版本，无需升级！");

TEST_F(OnlineTest, AdLinkShowsAnEntryAtTheBottomAndOpensOnlyWebAddresses) {
  struct Case {
    const char16_t* adList;
    QString opened;  // empty: nothing
  };
  const Case cases[] = {
      {u"[AD]\n新版本发布=https://example.com/news?a=1&b=2", "https://example.com/news?a=1&b=2"},
      {u"[AD]\n新版本发布=/ombrel/update.htm", Vendor("/ombrel/update.htm")},
      {u"[AD]\n新版本发布=file:///etc/passwd", {}},
      {u"[AD]\n新版本发布=javascript:alert(1)", {}},
      {u"[其他]\n新版本发布=http://example.com/", {}},  // no address
  };
  StartWith();
  ShowWindows();
  lists().resize(236, 351);
  auto& link = control<LinkLabel>(QStringLiteral("广告_超级链接框"));
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.adList).toStdString());
    // The list is replaced while the program runs, so RotateAd() has to read the file again.
    // Calling it directly saves waiting for the timer.
    WriteGbkFile(path(QStringLiteral("data/ad.ini")), QString::fromUtf16(c.adList));
    browser_.opened.clear();
    program().adRotator().RotateAd();
    // The title shows in every row, even when the address is refused or the entry stands outside
    // [AD]. Only the click tells the rows apart.
    EXPECT_EQ(link.text(), QStringLiteral("新版本发布"));
    // The link is centred at the bottom of the 236 by 351 window: (236 - 60) / 2 = 88 and 351 - 20
    // = 331.
    EXPECT_EQ(link.geometry(), QRect(88, 331, 60, 20));
    EXPECT_TRUE(link.isVisible());
    Click(link);
    EXPECT_EQ(browser_.opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.opened)});
  }
}

TEST_F(OnlineTest, AHugeTitleShowsOnlyItsBeginning) {
  QFile list(path(QStringLiteral("data/ad.ini")));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  // The address comes after 5 MiB of title, so the checks below show that the title is shortened
  // for display only and the address is still found.
  list.write("[AD]\r\n" + QByteArray(5 * 1024 * 1024, 'x') + "=http://a/\r\n");
  list.close();
  StartWith();
  ShowWindows();
  lists().resize(236, 351);
  auto& link = control<LinkLabel>(QStringLiteral("广告_超级链接框"));
  EXPECT_EQ(link.text(), QString(256, u'x'));
  // 256 characters of 6 pixels make 1536. Half of that, 768, left of the window's centre at 118
  // puts the left edge at -650, so the link is wider than the window.
  EXPECT_EQ(link.geometry(), QRect(118 - 768, 331, 1536, 20));
  EXPECT_EQ(link.address(), QStringLiteral("http://a/"));
}

TEST_F(OnlineTest, AdvertisementsStartWithTheStationListWindow) {
  WriteGbkFile(path(QStringLiteral("data/ad.ini")), QStringLiteral("[AD]\n帮助=/ombrel/1.htm"));
  StartWith();
  // The test does not call RotateAd() here: the start itself must show the first entry.
  EXPECT_EQ(control<QLabel>(QStringLiteral("广告_超级链接框")).text(), QStringLiteral("帮助"));
  for (const char16_t* name : {u"广告时钟", u"广告时钟1", u"广告时钟2"}) {
    EXPECT_TRUE(control<QTimer>(QString::fromUtf16(name)).isActive());
  }
  Stop();
  QFile::remove(path(QStringLiteral("data/ad.ini")));
  StartWith();
  EXPECT_EQ(control<QLabel>(QStringLiteral("广告_超级链接框")).text(), QString());
  // Without a list the label shrinks to no width, which leaves nothing to click.
  EXPECT_EQ(control(QStringLiteral("广告_超级链接框")).width(), 0);
}

TEST_F(OnlineTest, UpdateCheckComparesSinglePrecisionVersionsAndRefusesOtherAnswers) {
  constexpr auto kNew = UpdateCheckResult::NewVersion;
  constexpr auto kSame = UpdateCheckResult::UpToDate;
  constexpr auto kFailed = UpdateCheckResult::Failed;
  struct Case {
    QString answer;  // of /ombrel/up.ini
    QString installed;
    UpdateCheckResult result;
  };
  const QString marked = QStringLiteral("body:<html>") + QString::fromLatin1(kHtmlErrorMarker);
  // A missing installed version counts as older than 2.1. Floats near 2 lie about 0.00000024
  // apart, so 2.10000002 and 2.1 become the same value. 1e39 fits a double but not a float, whose
  // limit is about 3.4e38, and 1e999 fits neither. Four parts are accepted as a version and five
  // are not.
  const Case cases[] = {
      {"body:2.1", "update=2.088", kNew},
      {"body:2.1\r\n", "update=2.10", kSame},
      {"body:2.1", "", kNew},
      {"body:2.09", "update=2.1", kSame},
      // Equal at single precision, not at double.
      {"body:2.10000002", "update=2.1", kSame},
      {"body:1.2.3.4", "update=1.1", kNew},
      // Answers that name no version are failures, not "up to date".
      {"body:garbage", "update=0", kFailed},
      {"body:<html><body>2.5</body></html>", "update=1", kFailed},
      {"body:1e39", "update=3.4e38", kFailed},
      {"body:1e999", "update=1", kFailed},
      {"body:NaN", "update=1", kFailed},
      {"body:1.2.3.4.5", "update=1", kFailed},
      {"body:2.", "update=1", kFailed},
      {"bytes:fffe0131", "update=1", kFailed},
      {QStringLiteral("body:") + QString(100000, u'9'), "update=1", kFailed},
      {marked, "update=1", kFailed},
      {"body:", "update=1", kFailed},
      {"404", "update=1", kFailed},
      {"close", "update=1", kFailed},
  };
  // The program starts once for all rows. Each row rewrites config.ini, so the check has to read
  // the server and the installed version when it runs.
  StartWith();
  for (const Case& c : cases) {
    SCOPED_TRACE((c.answer + u' ' + c.installed).toStdString());
    ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/up.ini"), c.answer));
    WriteConfig(QStringLiteral("[Main]\nServer=") + server_->url(QString()) + u'\n' + c.installed);
    EXPECT_EQ(CheckForUpdate(), c.result);
  }
  EXPECT_TRUE(browser_.opened.isEmpty());  // every question was answered No

  // No server at all.
  WriteConfig(
      QStringLiteral("[Main]\nServer=http://127.0.0.1:%1").arg(LoopbackServer::closedPort()));
  // Drops the messages of the rows above so that the comparison sees this check alone.
  prompts_.records.clear();
  EXPECT_EQ(CheckForUpdate(), kFailed);
  EXPECT_EQ(Messages(), QStringList{kNoServer});           // shown by the presenter
  EXPECT_EQ(config().ReadText(keys::kUpdate), QString());  // the check writes nothing
}

TEST_F(OnlineTest, YesOpensTheUpgradePage) {
  ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/up.ini"), QStringLiteral("body:2.1")));
  StartWith(QStringLiteral("update=2.088"));
  // The answer is queued before the check, because the question is asked while CheckForUpdate() is
  // still waiting.
  prompts_.answers.push_back(PromptAnswer::Yes);
  EXPECT_EQ(CheckForUpdate(), UpdateCheckResult::NewVersion);
  EXPECT_EQ(Messages(), QStringList{kNewVersion});
  EXPECT_EQ(browser_.opened, QList<QUrl>{QUrl(Vendor("/ombrel/update.htm"))});
}

TEST_F(OnlineTest, ASecondCheckWhileOneRunsStartsNoOther) {
  // The delay keeps the first check running while the second is requested.
  ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/up.ini"), QStringLiteral("delay:1")));
  StartWith(QStringLiteral("update=1.0"));
  MenuItem(window(), QStringLiteral("&U.检查更新")).trigger();
  EXPECT_TRUE(program().updateChecker().checking());  // the menu returned while it fetches
  // The second trigger starts nothing, so the spy catches the result of the first check. It is
  // UpToDate because the served file and the installed version are both 1.0.
  EXPECT_EQ(CheckForUpdate(), UpdateCheckResult::UpToDate);
  EXPECT_EQ(Messages(), QStringList{kUpToDate});
  const QVariantList requests =
      server_->getJson(QStringLiteral("/_requests")).array().toVariantList();
  // The single message alone would not rule out a second fetch, so the server's own log is
  // counted.
  EXPECT_EQ(requests.count(QStringLiteral("/ombrel/up.ini")), 1);
}

TEST_F(OnlineTest, AboutWindowShowsTheProductAndClosesWithOk) {
  MainWindow& w = StartWith(QStringLiteral("Ver=1.0.0\nontop=1"));
  w.show();
  MenuItem(w, QStringLiteral("&A.关于")).trigger();
  // QPointer turns null when the window is deleted, which the last check relies on.
  QPointer<AboutWindow> about = program().aboutWindow();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(about->isModal());
  // The about window takes this flag from the main window, which ontop=1 put on top.
  EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(about->windowTitle(), QStringLiteral("关于..."));
  EXPECT_EQ(Control<QLabel>(*about, QStringLiteral("软件名内容")).text(),
            QStringLiteral("Quenvox"));
  EXPECT_EQ(Control<QLabel>(*about, QStringLiteral("版本号内容")).text(), QStringLiteral("1.0.0"));
  const QString notice = Control<QPlainTextEdit>(*about, QStringLiteral("编辑框1")).toPlainText();
  EXPECT_TRUE(notice.startsWith(QStringLiteral("\n    ")));
  EXPECT_TRUE(notice.contains(QStringLiteral("Quenvox专区")));
  EXPECT_TRUE(notice.endsWith(QStringLiteral("更多详情请关注  Quenvox网站 ") +
                              Vendor("/ombrel/index.htm")));
  auto& author = Control<LinkLabel>(*about, QStringLiteral("超级链接框1"));
  EXPECT_EQ(author.text(), QStringLiteral("作者:Quenvox团队"));
  Click(author);
  EXPECT_EQ(browser_.opened, QList<QUrl>{QUrl(Vendor("/ombrel/index.htm"))});

  MenuItem(w, QStringLiteral("&A.关于")).trigger();  // the open one comes to the front
  // A second window would have another address, so equal pointers prove that the open one was
  // reused.
  EXPECT_EQ(program().aboutWindow(), about.data());
  Control<QPushButton>(*about, QStringLiteral("按钮1")).click();
  // Closing only schedules the deletion, and no event loop is returning here to carry it out.
  // Without this call the pointer would still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(about);
}

TEST_F(OnlineTest, AboutWindowFollowsTheMainWindowOnTopButNeverBack) {
  StartWith();
  ShowWindows();
  QAction& onTop = MenuItem(window(), QStringLiteral("&S.前端显示"));
  QAction& about = MenuItem(window(), QStringLiteral("&A.关于"));
  about.trigger();
  ASSERT_TRUE(program().aboutWindow());
  // Asks for the window on each call, so it does not hold a pointer to one that may have been
  // replaced.
  const auto aboutOnTop = [this] {
    return program().aboutWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  };
  EXPECT_FALSE(aboutOnTop());
  EXPECT_EQ(Control<QLabel>(*program().aboutWindow(), QStringLiteral("版本号内容")).text(),
            QString());
  onTop.trigger();
  // The menu item is triggered again on the open window because this is the step that must carry
  // the new flag over.
  about.trigger();
  EXPECT_TRUE(aboutOnTop());
  // Qt hides a widget when its window flags change, so it has to be shown again afterwards.
  EXPECT_TRUE(program().aboutWindow()->isVisible());
  onTop.trigger();
  about.trigger();
  // The main window is no longer on top, but the about window keeps the flag while it stays open.
  EXPECT_TRUE(aboutOnTop());
}

}  // namespace
}  // namespace quenvox::test
