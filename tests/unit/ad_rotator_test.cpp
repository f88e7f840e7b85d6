/*
 * Checks how advertisement lists are read, where the link is placed, and how the rotator shows
 * entries and replaces its file from a server. The reading and placing tests are plain tables,
 * while the rotator tests work on real files and a loopback web server. That server and its folder
 * are shared by the whole suite, but each test gets its own program directory, rebuilt paths and a
 * freshly written local list. A download runs in the event loop, so tests wait for downloading()
 * to become false before they look at the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include "core/app_paths.h"
#include "core/ini.h"
#include "core/text.h"
#include "fixtures/loopback_server.h"
#include "online/ad_rotator.h"
#include "online/vendor_server.h"
#include "support/controls.h"
#include "support/print_qt.h"
#include "support/scoped_env.h"

namespace quenvox::test {
namespace {

// The sources hold Unicode text, while the list files are in GBK, where a Chinese character takes
// two bytes.
QByteArray Gbk(const char16_t* text) {
  return EncodeGbk(QString::fromUtf16(text));
}

// The entries as "title|address".
QStringList Entries(const AdList& list) {
  QStringList entries;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const AdEntry e = list.at(i);
    entries << e.title + u'|' + e.address;
  }
  return entries;
}

TEST(AdListTest, EveryLineWithEqualsIsAnEntryAddressedFromSectionAd) {
  struct Case {
    const char* name;
    QByteArray file;
    QStringList entries;
  };
  // Title and address come from two separate readings: the title is the text before the first = of
  // a line, the address is the value of that key in section AD. A line outside AD therefore still
  // makes an entry, but with an empty address or with that of an equal key in AD. Lines end at CR
  // LF only, section and key names ignore case, and the first match wins, so a=3 gets the address
  // 1 of A. The title " A " keeps its blanks and so misses the key A.
  const Case cases[] = {
      {"two entries",
       Gbk(u"[AD]\r\n新闻=http://a/1\r\n帮助=/ombrel/2.htm\r\n"),
       {"新闻|http://a/1", "帮助|/ombrel/2.htm"}},
      {"a further = in the address",
       Gbk(u"[AD]\r\n搜索=http://a/?q=1&r=2\r\n"),
       {"搜索|http://a/?q=1&r=2"}},
      {"a title only outside AD", Gbk(u"[AD]\r\nA=1\r\n[其他]\r\nB=2\r\n"), {"A|1", "B|"}},
      {"outside AD with a key of AD", Gbk(u"[X]\r\nA=9\r\n[AD]\r\nA=1\r\n"), {"A|1", "A|1"}},
      {"above the first section", Gbk(u"A=1\r\n[AD]\r\nB=2"), {"A|", "B|2"}},
      {"LF line ends make one line", Gbk(u"[AD]\nA=1\nB=2\n"), {"[AD]\nA|"}},
      {"repeated titles take the first key",
       Gbk(u"[AD]\r\nA=1\r\nA=2\r\na=3\r\n"),
       {"A|1", "A|1", "a|1"}},
      {"blanks stay in the title",
       Gbk(u"[AD]\r\n A = 1 \r\nB =2\r\nC= 3 \r\n"),
       {" A |", "B |", "C|3"}},
      {"the first section AD", Gbk(u"[ad]\r\nA=1\r\n[AD]\r\nB=2\r\n"), {"A|1", "B|"}},
      {"GBK trail bytes [ and ]", Gbk(u"[AD]\r\n乕乚=http://a/\r\n"), {"乕乚|http://a/"}},
      {"an empty title", Gbk(u"[AD]\r\n=x\r\n"), {"|x"}},
      {"UTF-8 with its mark",
       QByteArray("\xEF\xBB\xBF[AD]\r\n") + QStringLiteral("新闻=http://a/").toUtf8(),
       {"新闻|http://a/"}},
      {"no line with =", Gbk(u"[AD]\r\n\r\nplain\r\n"), {}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AdList list(c.file);
    EXPECT_EQ(Entries(list), c.entries);
    // The address is what the INI reading gives for the title, found here in one pass.
    for (qsizetype i = 0; i < list.size(); ++i) {
      // The general INI reading serves as the reference, so both ways must agree for every title,
      // including repeated and blank-padded ones.
      EXPECT_EQ(list.at(i).address, ini::ReadValue(c.file, u"AD", list.at(i).title));
    }
  }
}

TEST(PlaceAdLinkTest, CentredAtTheBottomSixPixelsAByte) {
  struct Case {
    int cw, ch;
    QString caption;
    QRect link;
  };
  // The width is 6 pixels a byte and the left edge is half of what remains: four Chinese
  // characters are 8 bytes, so 48 pixels, and (236 - 48) / 2 = 94. The top is the height less 20.
  // A caption wider than the window is not held at 0: (10 - 72) / 2 gives -31.
  const Case cases[] = {
      {236, 351, QStringLiteral("四个汉字"), {94, 331, 48, 20}},
      {236, 351, QString(), {118, 331, 0, 20}},
      {244, 385, QStringLiteral("广告显示位"), {92, 365, 60, 20}},
      {101, 40, QStringLiteral("abc"), {41, 20, 18, 20}},  // 50.5 - 9 = 41.5, truncated
      {10, 40, QStringLiteral("新版本发布了"), {-31, 20, 72, 20}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceAdLink(c.cw, c.ch, TextLength(c.caption), 20), c.link)
        << c.caption.toStdString();
  }
}

// A program directory with data/ad.ini, and the vendor web server on loopback serving AD.ini.
class AdRotatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The server hands out files from this folder, so the folder is made first and removed last.
    root_ = std::make_unique<QTemporaryDir>();
    QDir(root_->path()).mkpath(QStringLiteral("ombrel"));
    WriteFile(root_->filePath(QStringLiteral("ombrel/AD.ini")), kServed);
    server_ = std::make_unique<LoopbackServer>(root_->path());
  }
  static void TearDownTestSuite() {
    server_.reset();
    root_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(server_->isRunning());
    // The server outlives the single test, and later tests count requests exactly or set their own
    // answers, so each one must start from a reset server.
    ASSERT_TRUE(server_->reset());
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    // The paths are derived from the program directory, and Config() and Paths() depend on them.
    // Both calls must therefore come before the server address and the local list are written.
    SetProgramDirectory(dir_.path());
    BuildAppPaths();
    Config().WriteText(keys::kServer, server_->url(QString()));
    WriteFile(Paths().adListPath, kLocal);
  }
  void TearDown() override {
    // The program directory and the paths are global and would otherwise still point into this
    // test's temporary folder after it is deleted.
    SetProgramDirectory(QString());
    ClearAppPaths();
  }

  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT leaves only this helper, not the calling test, which carries on with the
    // failure recorded. The same holds for Download.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
  }
  static QByteArray ReadAdList() {
    QFile f(Paths().adListPath);
    // The marker text keeps a missing file apart from an empty one, which would read as no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static int AdListRequests() {
    const QVariantList requests =
        server_->getJson(QStringLiteral("/_requests")).array().toVariantList();
    return static_cast<int>(requests.count(QStringLiteral("/ombrel/AD.ini")));
  }
  static void Download(AdRotator& rotator) {
    // The wait ends when the request is over, whether it succeeded or failed, so callers judge the
    // outcome by the file. It gives up after 15 seconds.
    rotator.DownloadAdList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rotator.downloading(); }, 15000));
  }
  // One tick of a running timer, as the event loop delivers it.
  static void Tick(QTimer& timer) {
    // QTimer reacts only to an event that carries its own id, so the timer has to be running. This
    // replaces minutes of real waiting.
    QTimerEvent tick(timer.timerId());
    QCoreApplication::sendEvent(&timer, &tick);
  }

  // Each list has a single entry, so a random pick is certain and its title tells which of the two
  // files was shown.
  static inline const QByteArray kLocal = Gbk(u"[AD]\r\n旧广告=http://old/\r\n");
  static inline const QByteArray kServed = Gbk(u"[AD]\r\n新广告=/ombrel/1.htm\r\n");
  static inline std::unique_ptr<QTemporaryDir> root_;
  static inline std::unique_ptr<LoopbackServer> server_;
  QTemporaryDir dir_;
};

TEST_F(AdRotatorTest, RotationPicksAnyEntryWithItsAddress) {
  WriteFile(Paths().adListPath, Gbk(u"[AD]\r\n新闻=http://a/1\r\n帮助=http://a/2\r\n"));
  AdRotator rotator;
  QSignalSpy shown(&rotator, &AdRotator::adChanged);
  QSet<QString> seen;
  // With even picks, the chance that 40 draws miss one of two entries is 2 / 2^40, so the test
  // does not fail by bad luck in practice. Joining title and address also shows that the two are
  // never mixed up.
  for (int i = 0; i < 40; ++i) rotator.RotateAd();
  for (const QList<QVariant>& ad : shown) seen << ad[0].toString() + u'|' + ad[1].toString();
  EXPECT_EQ(seen, (QSet<QString>{"新闻|http://a/1", "帮助|http://a/2"}));
}

// Installed, the list is the user's copy of the shipped one, beside the user's station lists: the
// rotation shows its entries and a download replaces it; the shipped file is never touched.
TEST_F(AdRotatorTest, InstalledTheUsersCopyIsShownAndReplaced) {
  const QString shipped = dir_.filePath(QStringLiteral("usr/share/quenvox"));
  QDir().mkpath(shipped + QStringLiteral("/data"));
  QDir().mkpath(dir_.filePath(QStringLiteral("usr/bin")));
  // New paths mean a new configuration, so the server address stored by SetUp no longer counts and
  // has to come from the shipped one.
  WriteFile(shipped + QStringLiteral("/config.ini"),
            "[Main]\r\nServer=" + server_->url(QString()).toUtf8() + "\r\n");
  WriteFile(shipped + QStringLiteral("/data/ad.ini"), kLocal);
  // Both variables must be set before BuildAppPaths reads them, and the objects keep them set
  // until the test ends, so nothing is written to the real home directory.
  const ScopedEnv config("XDG_CONFIG_HOME",
                         QFile::encodeName(dir_.filePath(QStringLiteral("home"))));
  const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home"))));
  SetProgramDirectory(dir_.filePath(QStringLiteral("usr/bin")));
  BuildAppPaths();

  AdRotator rotator;
  QSignalSpy shown(&rotator, &AdRotator::adChanged);
  rotator.RotateAd();
  Download(rotator);
  // The same rotator goes on after the download, which shows that the new list is used without a
  // restart.
  rotator.RotateAd();
  ASSERT_EQ(shown.count(), 2);
  EXPECT_EQ(shown[0], (QList<QVariant>{QStringLiteral("旧广告"), QStringLiteral("http://old/")}));
  // The address is passed on exactly as the list has it, without the server put in front.
  EXPECT_EQ(shown[1], (QList<QVariant>{QStringLiteral("新广告"), QStringLiteral("/ombrel/1.htm")}));
  QFile copy(dir_.filePath(QStringLiteral("home/quenvox/data/ad.ini")));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), kServed);
  QFile original(shipped + QStringLiteral("/data/ad.ini"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), kLocal);
}

TEST_F(AdRotatorTest, NoEntriesShowEmptyTexts) {
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"missing", [] { QFile::remove(Paths().adListPath); }},
      {"empty", [] { WriteFile(Paths().adListPath, {}); }},
      {"no entry", [] { WriteFile(Paths().adListPath, "[AD]\r\n"); }},
      {"unreadable (a folder)",
       [] {
         // A folder cannot take the place of an existing file, so the file goes first. This case
         // has to stay last, because the folder could not be overwritten by a later one.
         QFile::remove(Paths().adListPath);
         QDir().mkpath(Paths().adListPath);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    AdRotator rotator;
    QSignalSpy shown(&rotator, &AdRotator::adChanged);
    rotator.RotateAd();
    // The signal comes even when there is nothing to show, so a receiver can clear the previous
    // advertisement.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0], (QList<QVariant>{QString(), QString()}));
  }
}

TEST_F(AdRotatorTest, FiveMegabyteListsRotate) {
  const QByteArray ad = Gbk(u"广告");
  QByteArray many = "[AD]\r\n";
  for (int i = 0; many.size() < 5 * 1024 * 1024; ++i) {
    many += ad + QByteArray::number(i) + "=http://a/" + QByteArray::number(i) + "\r\n";
  }
  WriteFile(Paths().adListPath, many);
  AdRotator rotator;
  QSignalSpy shown(&rotator, &AdRotator::adChanged);
  rotator.RotateAd();
  ASSERT_EQ(shown.count(), 1);
  const QString title = shown[0][0].toString();
  ASSERT_TRUE(title.startsWith(QStringLiteral("广告")));
  EXPECT_EQ(shown[0][1].toString(), QStringLiteral("http://a/") + title.mid(2));

  // One line of 5 MB: its title is everything before the first "=".
  WriteFile(Paths().adListPath, QByteArray(5 * 1024 * 1024, 'x') + "=http://a/");
  EXPECT_EQ(AdList::Read(Paths().adListPath).at(0).title.size(), 5 * 1024 * 1024);
}

TEST_F(AdRotatorTest, OnlyAUsableAnswerReplacesTheExistingFile) {
  struct Case {
    const char* name;
    QString action;  // for /ombrel/AD.ini; "clear" serves the folder's file
    bool localFile;
    QByteArray after;
    // The default lets most cases name only the server's action and the expected file, and a case
    // that serves other content adds it at the end.
    QByteArray served = kServed;  // the folder's file
  };
  // This page arrives as a normal, successful answer, so only the marker in its text gives it
  // away.
  const QString marked = QStringLiteral("body:<html>") + QString::fromLatin1(kHtmlErrorMarker);
  const QString clear = QStringLiteral("clear");
  const QByteArray utf8 =
      "\xEF\xBB\xBF" + QString::fromUtf8("[AD]\r\n新广告=/ombrel/1.htm\r\n").toUtf8();
  // The page has lines with = and would yield entries, but it has no section AD.
  const QByteArray portal =
      "<html><head><meta charset=\"gbk\"></head><body><form action=\"/login\">\r\n"
      "<input type=\"text\" name=\"user\"><input type=\"submit\" value=\"OK\">\r\n"
      "</form></body></html>\r\n";
  QByteArray binary(64 * 1024, '\0');
  QRandomGenerator random(7);
  // The upper bound is exclusive, so the bytes run from 1 to 255. Zero is left out because it has
  // cases of its own, and the fixed seed gives the same bytes on every run.
  for (char& byte : binary) byte = static_cast<char>(random.bounded(1, 256));
  // An accepted answer is stored byte for byte, mark included, and a refused one leaves the old
  // bytes. A missing local file stays missing even for a good answer, since a download replaces a
  // list but does not create one. The length 29 is given because the text holds a zero byte, at
  // which the plain constructor would stop. A lone line feed does not end a line, so it becomes
  // part of the caption.
  const Case cases[] = {
      {"good file", clear, true, kServed},
      {"UTF-8 with its mark", clear, true, utf8, utf8},
      {"error page with the marker", marked, true, kLocal},
      {"empty", QStringLiteral("body:"), true, kLocal},
      {"zero byte first", QStringLiteral("bytes:00414243"), true, kLocal},
      {"HTTP error status", QStringLiteral("404"), true, kLocal},
      {"no answer", QStringLiteral("close"), true, kLocal},
      {"no local file", clear, false, "<missing>"},
      // Answers that are no advertisement list leave the file as it was.
      {"captive portal page", clear, true, kLocal, portal},
      {"binary", clear, true, kLocal, binary},
      {"escape in a caption", clear, true, kLocal, Gbk(u"[AD]\r\n广\x1B[5m告=/ombrel/1.htm\r\n")},
      {"zero byte in a caption", clear, true, kLocal,
       QByteArray("[AD]\r\nad\0vert=/ombrel/1.htm\r\n", 29)},
      {"line feed in a caption", clear, true, kLocal, "[AD]\r\nad\nvert=/ombrel/1.htm\r\n"},
      {"no section AD", clear, true, kLocal, Gbk(u"[广告]\r\n新广告=/ombrel/1.htm\r\n")},
      {"no address", clear, true, kLocal, Gbk(u"[AD]\r\n新广告=\r\n")},
      {"UTF-8 without its mark", clear, true, kLocal,
       QString::fromUtf8("[AD]\r\n新广告=/ombrel/1.htm\r\n").toUtf8()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases may have replaced the local file, so each case sets up its own. The folder's
    // file and the server's action are likewise set anew, and "clear" also ends the action of the
    // case before.
    QFile::remove(Paths().adListPath);
    if (c.localFile) WriteFile(Paths().adListPath, kLocal);
    WriteFile(root_->filePath(QStringLiteral("ombrel/AD.ini")), c.served);
    ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/AD.ini"), c.action));
    AdRotator rotator;
    Download(rotator);
    EXPECT_EQ(ReadAdList(), c.after);
  }
  // The folder is shared by the suite, and other tests expect the ordinary list there.
  WriteFile(root_->filePath(QStringLiteral("ombrel/AD.ini")), kServed);
}

TEST_F(AdRotatorTest, DownloadsEveryMinuteForFourMinutesWhileRotationGoesOn) {
  AdRotator rotator;
  QSignalSpy shown(&rotator, &AdRotator::adChanged);
  rotator.Start();
  // The first advertisement shows at once and does not wait for the first five seconds to pass.
  EXPECT_EQ(shown.count(), 1);
  auto& rotation = Control<QTimer>(rotator, QStringLiteral("广告时钟"));
  auto& download = Control<QTimer>(rotator, QStringLiteral("广告时钟1"));
  auto& stop = Control<QTimer>(rotator, QStringLiteral("广告时钟2"));
  EXPECT_TRUE(rotation.isActive() && download.isActive() && stop.isActive());
  EXPECT_EQ(rotation.interval(), 5000);
  EXPECT_EQ(download.interval(), 60000);
  EXPECT_EQ(stop.interval(), 300000);

  // Six minutes tick by tick: a running timer ticks at every multiple of its interval; at five
  // minutes the stop comes first.
  QList<int> downloads;
  // Starts at 1 for the advertisement Start has already shown.
  int rotations = 1;
  for (int ms = 5000; ms <= 360000; ms += 5000) {
    // At 300000 the stop and the fifth download fall due together. Taking the stop first leaves
    // the download timer inactive, so the last download is the one at 240000.
    for (QTimer* timer : {&stop, &download, &rotation}) {
      if (!timer->isActive() || ms % timer->interval() != 0) continue;
      Tick(*timer);
      if (timer == &rotation) ++rotations;
      if (rotator.downloading()) {
        downloads << ms;
        // The download has to finish before the next one is due, because a request still running
        // would make the rotator skip it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rotator.downloading(); }, 15000));
      }
    }
  }
  EXPECT_EQ(downloads, (QList<int>{60000, 120000, 180000, 240000}));
  EXPECT_EQ(AdListRequests(), 4);
  EXPECT_FALSE(download.isActive() || stop.isActive());
  EXPECT_TRUE(rotation.isActive());
  // The real timers keep running during the waits above and may add a rotation of their own, so
  // the count is only a lower bound.
  EXPECT_GE(shown.count(), rotations);
  // The downloaded list shows from the next rotation on.
  EXPECT_EQ(shown.last()[0].toString(), QStringLiteral("新广告"));
}

TEST_F(AdRotatorTest, AHangingServerBlocksNothingAndGetsOneRequest) {
  ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/AD.ini"), QStringLiteral("hang")));
  {
    AdRotator rotator;
    QSignalSpy shown(&rotator, &AdRotator::adChanged);
    rotator.DownloadAdList();  // returns at once
    EXPECT_TRUE(rotator.downloading());
    rotator.RotateAd();
    EXPECT_EQ(shown.count(), 1);
    // The first request must have reached the server before the second call, or the count below
    // could not tell the two apart.
    ASSERT_TRUE(QTest::qWaitFor([] { return AdListRequests() == 1; }, 5000));
    rotator.DownloadAdList();
    // Gives a second request, if one were sent, time to arrive before the count is taken again.
    QTest::qWait(300);
    EXPECT_EQ(AdListRequests(), 1);
  }  // the request is abandoned with its rotator
  EXPECT_EQ(ReadAdList(), kLocal);
}

TEST_F(AdRotatorTest, AHugeAnswerIsCutOffAndLeavesTheFile) {
  // A folder and server of its own leave the suite's shared list alone. The rotator is declared
  // last and so goes first, before the server and then the folder.
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("ombrel"));
  QFile huge(root.filePath(QStringLiteral("ombrel/AD.ini")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // resize fills the file up with zero bytes behind a proper section line, so its beginning alone
  // would not show that the answer is no list.
  ASSERT_TRUE(huge.write("[AD]\r\n") && huge.resize(100 * 1024 * 1024));  // sparse
  huge.close();
  LoopbackServer server(root.path());
  ASSERT_TRUE(server.isRunning());
  // Replaces the address of the shared server for this test only, since SetUp stores it again for
  // the next one.
  Config().WriteText(keys::kServer, server.url(QString()));
  AdRotator rotator;
  Download(rotator);
  EXPECT_EQ(ReadAdList(), kLocal);
}

}  // namespace
}  // namespace quenvox::test
