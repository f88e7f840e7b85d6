#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include "fixtures/loopback_server.h"
#include "online/vendor_server.h"
#include "stations/list_update.h"
#include "stations/station_list.h"
#include "support/playback_rig.h"
#include "support/scoped_env.h"

namespace quenvox::test {
namespace {

const QByteArray kOldRadio = EncodeGbk(u"[旧]\r\n旧台=http://old/1\r\n");
const QByteArray kOldTv = EncodeGbk(u"[旧电视]\r\n旧频道=http://old/tv\r\n");
const QByteArray kNewRadio =
    EncodeGbk(u"[新闻]\r\n新台=http://new/1\r\n[音乐]\r\nM=http://new/2\r\n");
const QByteArray kNewTv = EncodeGbk(u"[体育]\r\n新频道=http://new/tv\r\n");

// About `size` bytes of distinct categories, none holding a station, then `tail`.
QByteArray CategoriesOnly(qsizetype size, const QByteArray& tail = {}) {
  QByteArray list;
  list.reserve(size + tail.size());
  for (int i = 0; list.size() < size; ++i) list += "[c" + QByteArray::number(i) + "]\r\n";
  return list + tail;
}

// The vendor web server on loopback, serving a folder with the current lists.
class ListUpdateTest : public PlaybackRig {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<QTemporaryDir>();
    QDir(root_->path()).mkpath(QStringLiteral("ombrel"));
    WriteBytes(root_->filePath(QStringLiteral("ombrel/radio.ini")), kNewRadio);
    WriteBytes(root_->filePath(QStringLiteral("ombrel/tv.ini")), kNewTv);
    server_ = std::make_unique<LoopbackServer>(root_->path());
  }
  static void TearDownTestSuite() {
    server_.reset();
    root_.reset();
  }
  void SetUp() override {
    PlaybackRig::SetUp();
    ASSERT_TRUE(server_->isRunning());
    ASSERT_TRUE(server_->reset());
    config().WriteText(keys::kServer, server_->url(QString()));
    WriteBytes(path(QStringLiteral("data/radio.ini")), kOldRadio);
    WriteBytes(path(QStringLiteral("data/tv.ini")), kOldTv);
    selection_.FillCategoryLists();
  }
  static void WriteBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read(const QString& name) {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Runs an update to its end (downloads are bounded by their timeout) and keeps its report.
  void Update() {
    QSignalSpy updated(&updater_, &ListUpdater::listsUpdated);
    updater_.UpdateStationLists();
    ASSERT_TRUE(updated.wait(30000));
    report_ = updated[0].at(0).value<UpdateReport>();
  }
  // The report of the last update as "title|text".
  QString Reported() const { return report_.title + u'|' + report_.text; }
  QStringList Requests() {
    QStringList paths;
    for (const QJsonValue& v : server_->getJson(QStringLiteral("/_requests")).array()) {
      paths << v.toString();
    }
    return paths;
  }

  static inline std::unique_ptr<QTemporaryDir> root_;
  static inline std::unique_ptr<LoopbackServer> server_;
  ListUpdater updater_{selection_};
  UpdateReport report_;
};

const QString kDone = QStringLiteral("更新成功|更新完成！");
const QString kNoServer =
    QStringLiteral("失败|更新错误！连接服务器失败\r\n请检查您的网络连接状态！");
const QString kRadioNew = QStringLiteral("电台列表：已更新");
const QString kTvNew = QStringLiteral("电视列表：已更新");
const QString kRadioNoList = QStringLiteral("电台列表：未更新，服务器没有提供有效的列表");
const QString kTvNoList = QStringLiteral("电视列表：未更新，服务器没有提供有效的列表");

QString Report(const QString& radio, const QString& tv) {
  return QStringLiteral("更新结果|") + radio + QStringLiteral("\r\n") + tv;
}

// What the server answers for each list → what the user reads and which files change. Only a
// station list replaces a file; anything else leaves it byte-identical.
TEST_F(ListUpdateTest, OnlyStationListsReplaceTheFilesAndTheMessageSaysWhatHappened) {
  const QString captivePortal = QStringLiteral("body:<html><body>请登录 Wi-Fi</body></html>");
  const QString marked =
      QStringLiteral("body:<html>") + QString::fromLatin1(kHtmlErrorMarker) + QStringLiteral("\">");
  const QString utf8List = QStringLiteral("body:[新闻]\r\n新台=http://new/1\r\n");
  const QString noNetworkAddress = QStringLiteral("body:[a]\r\nb=file:///etc/passwd\r\n");
  const QString binary = QStringLiteral("bytes:89504e470d0a1a0a0000000d49484452");
  const QString listWithZero = QStringLiteral("bytes:5b615d0d0a623d687474703a2f2f782f00");
  struct Case {
    QString radio, tv;  // server actions; empty: the served file
    QString message;
    bool radioReplaced, tvReplaced;
  };
  const Case cases[] = {
      {{}, {}, kDone, true, true},
      {QStringLiteral("404"), {}, Report(kRadioNoList, kTvNew), false, true},
      {{}, QStringLiteral("404"), Report(kRadioNew, kTvNoList), true, false},
      {captivePortal, captivePortal, kNoServer, false, false},
      {binary, utf8List, kNoServer, false, false},
      {marked, QStringLiteral("body:"), kNoServer, false, false},
      {noNetworkAddress, listWithZero, kNoServer, false, false},
      {QStringLiteral("close"), QStringLiteral("html"), kNoServer, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.radio + u'/' + c.tv).toStdString());
    ASSERT_TRUE(server_->reset());
    WriteBytes(path(QStringLiteral("data/radio.ini")), kOldRadio);
    WriteBytes(path(QStringLiteral("data/tv.ini")), kOldTv);
    selection_.Refill();
    for (const auto& [list, action] :
         {std::pair{u"/ombrel/radio.ini", c.radio}, std::pair{u"/ombrel/tv.ini", c.tv}}) {
      if (!action.isEmpty()) {
        ASSERT_TRUE(server_->control(QString::fromUtf16(list), action));
      }
    }
    Update();
    EXPECT_EQ(Reported(), c.message);
    EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), c.radioReplaced ? kNewRadio : kOldRadio);
    EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), c.tvReplaced ? kNewTv : kOldTv);
    // The lists show the files as they are now, after the own categories.
    EXPECT_EQ(selection_.categories(ListPage::Radio).value(2),
              c.radioReplaced ? QStringLiteral("新闻") : QStringLiteral("旧"));
    EXPECT_EQ(selection_.categories(ListPage::Tv).value(2),
              c.tvReplaced ? QStringLiteral("体育") : QStringLiteral("旧电视"));
  }
  EXPECT_TRUE(report_.error);
}

TEST_F(ListUpdateTest, AMissingListIsNamedAndTheOtherIsStillUpdated) {
  QFile::remove(path(QStringLiteral("data/radio.ini")));
  Update();
  EXPECT_EQ(Reported(),
            Report(QStringLiteral("电台列表：未更新，本地列表文件不存在，请先重置列表"), kTvNew));
  EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), QByteArray("<missing>"));
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kNewTv);
  EXPECT_FALSE(report_.error || report_.success);  // a warning
}

// While the server does not answer, the update waits in the background: the call returns at once,
// the program's events go on, a second update starts nothing, and the update ends by itself (at
// its time limit, shortened here to 2 s).
TEST_F(ListUpdateTest, AHangingServerBlocksNothing) {
  const ScopedEnv shortLimit("QUENVOX_TEST_TIME_SCALE", "0.2");
  ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/tv.ini"), QStringLiteral("hang")));
  QSignalSpy updated(&updater_, &ListUpdater::listsUpdated);
  QSignalSpy reset(&updater_, &ListUpdater::listsReset);
  updater_.UpdateStationLists();
  EXPECT_TRUE(updater_.running());
  bool ticked = false;
  QTimer::singleShot(100, [&ticked] { ticked = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 5000));
  EXPECT_TRUE(updater_.running());
  updater_.UpdateStationLists();
  updater_.ResetStationLists();
  EXPECT_TRUE(updated.isEmpty());
  ASSERT_TRUE(updated.wait(30000));
  EXPECT_TRUE(reset.isEmpty());
  EXPECT_EQ(Requests().count(QStringLiteral("/ombrel/tv.ini")), 1);
  ASSERT_EQ(updated.size(), 1);
  const UpdateReport report = updated[0].at(0).value<UpdateReport>();
  EXPECT_EQ(report.title + u'|' + report.text, Report(kRadioNew, kTvNoList));
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kOldTv);
}

// The program ends while a download waits: nothing is written.
TEST_F(ListUpdateTest, EndingDuringADownloadLeavesTheFiles) {
  ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/radio.ini"), QStringLiteral("delay:1")));
  auto updater = std::make_unique<ListUpdater>(selection_);
  updater->UpdateStationLists();
  updater.reset();
  QTest::qWait(1500);
  EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), kOldRadio);
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kOldTv);
}

// The largest answer taken, 4 MiB of categories without a station, is judged to its end, and
// the file stays; the same with a station at its end replaces the file.
TEST_F(ListUpdateTest, TheLargestAnswersAreJudgedToTheirEnd) {
  const QString served = root_->filePath(QStringLiteral("ombrel/radio.ini"));
  const QByteArray noStation = CategoriesOnly(4 * 1024 * 1024 - 64);
  const QByteArray lastHasOne = noStation + "[last]\r\nb=http://x/y\r\n";
  const std::pair<QByteArray, bool> answers[] = {{noStation, false}, {lastHasOne, true}};
  for (const auto& [answer, replaced] : answers) {
    SCOPED_TRACE(replaced);
    WriteBytes(path(QStringLiteral("data/radio.ini")), kOldRadio);
    WriteBytes(served, answer);
    Update();
    EXPECT_EQ(Reported(), replaced ? kDone : Report(kRadioNoList, kTvNew));
    EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), replaced ? answer : kOldRadio);
  }
  WriteBytes(served, kNewRadio);
}

TEST_F(ListUpdateTest, ResetWritesTheBuiltInListsMissingOnesToo) {
  QSignalSpy reset(&updater_, &ListUpdater::listsReset);
  QFile builtInRadio(QStringLiteral(":/defaults/radio.ini"));
  QFile builtInTv(QStringLiteral(":/defaults/tv.ini"));
  ASSERT_TRUE(builtInRadio.open(QIODevice::ReadOnly) && builtInTv.open(QIODevice::ReadOnly));
  const QByteArray radio = builtInRadio.readAll();
  const QByteArray tv = builtInTv.readAll();
  // Either list, or the whole data folder, may be missing: a reset brings them back.
  for (const char* missing : {"data/radio.ini", "data/tv.ini", "data"}) {
    SCOPED_TRACE(missing);
    QDir(path(QString::fromLatin1(missing))).removeRecursively();
    QFile::remove(path(QString::fromLatin1(missing)));
    reset.clear();
    updater_.ResetStationLists();
    EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), radio);
    EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), tv);
    ASSERT_EQ(reset.size(), 1);
    const UpdateReport report = reset[0].at(0).value<UpdateReport>();
    EXPECT_EQ(report.title + u'|' + report.text,
              QStringLiteral("成功|重置成功！列表已恢复至默认状态！"));
    EXPECT_TRUE(report.success);
    EXPECT_FALSE(selection_.categories(ListPage::Radio).isEmpty());
    EXPECT_FALSE(updater_.running());
  }

  // A file where the data folder belongs: nothing can be written, and the reset says so.
  ASSERT_TRUE(QDir(path(QStringLiteral("data"))).removeRecursively());
  WriteBytes(path(QStringLiteral("data")), "x");
  reset.clear();
  updater_.ResetStationLists();
  ASSERT_EQ(reset.size(), 1);
  const UpdateReport report = reset[0].at(0).value<UpdateReport>();
  EXPECT_EQ(report.title + u'|' + report.text,
            QStringLiteral("错误|重置列表失败！\r\n电台列表：无法写入列表文件"));
  EXPECT_TRUE(report.error);
}

// A list that cannot be written keeps the other one as it was too, and the report names it: a
// read-only list, or a folder with contents where the television list belongs (the radio list
// is already in place when that one fails).
TEST_F(ListUpdateTest, ResetWritesBothListsOrNeither) {
  const QString radio = path(QStringLiteral("data/radio.ini"));
  const QString tv = path(QStringLiteral("data/tv.ini"));
  const auto readOnly = [](const QString& file) {
    QFile::setPermissions(file, QFileDevice::ReadOwner);
  };
  const auto folderInstead = [](const QString& file) {
    QFile::remove(file);
    QDir().mkpath(file + QStringLiteral("/inside"));
  };
  struct Case {
    std::function<void()> harm;
    QString unwritten;
  };
  const Case cases[] = {
      {[&] { readOnly(tv); }, QStringLiteral("电视列表：")},
      {[&] { readOnly(radio); }, QStringLiteral("电台列表：")},
      {[&] { folderInstead(tv); }, QStringLiteral("电视列表：")},
  };
  QSignalSpy reset(&updater_, &ListUpdater::listsReset);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unwritten.toStdString());
    c.harm();
    const QByteArray tvBefore = Read(QStringLiteral("data/tv.ini"));
    reset.clear();
    updater_.ResetStationLists();
    EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), kOldRadio);
    EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), tvBefore);
    EXPECT_EQ(
        QDir(path(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name),
        QFileInfo(tv).isDir() ? QStringList{"radio.ini"} : (QStringList{"radio.ini", "tv.ini"}));
    ASSERT_EQ(reset.size(), 1);
    const UpdateReport report = reset[0].at(0).value<UpdateReport>();
    EXPECT_EQ(report.title + u'|' + report.text, QStringLiteral("错误|重置列表失败！\r\n") +
                                                     c.unwritten +
                                                     QStringLiteral("无法写入列表文件"));
    EXPECT_TRUE(report.error);
    for (const QString& file : {radio, tv}) {
      QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  }
}

TEST(ReportUpdateTest, SaysWhatHappenedToEachList) {
  EXPECT_EQ(ReportUpdate(ListOutcome::Replaced, ListOutcome::Replaced).text,
            QStringLiteral("更新完成！"));
  EXPECT_TRUE(ReportUpdate(ListOutcome::NoList, ListOutcome::NoList).error);
  const UpdateReport partial = ReportUpdate(ListOutcome::WriteFailed, ListOutcome::Missing);
  EXPECT_EQ(partial.text, QStringLiteral("电台列表：未更新，无法写入列表文件\r\n"
                                         "电视列表：未更新，本地列表文件不存在，请先重置列表"));
  EXPECT_FALSE(partial.error || partial.success);
}

TEST(StationListGateTest, OnlyStationListsPass) {
  const std::pair<QByteArray, bool> cases[] = {
      {EncodeGbk(u"[新闻]\r\n中国之声=http://r/1\r\n"), true},
      {"[a]\nb=mms://x/y", true},
      {"\xEF\xBB\xBF[a]\r\nb=https://x/y", true},  // UTF-8 with its mark
      {"[a]\r\n[b]\r\n", false},                   // no station
      {"b=http://x/y\r\n[a]\r\n", false},          // no station in a category
      {"[a]\r\nb=javascript:alert(1)", false},     // no network address
      // Categories whose stations the window never shows: ListKeys looks for "[name]" exactly.
      {"[a] \r\nb=http://x/y", false},
      {"[a]]\r\nb=http://x/y", false},
      {"[a]\r\n[A]\r\nb=http://x/y", false},
      // Two GBK characters whose second bytes differ only in the case of an ASCII letter.
      {"[\x81\x41]\r\n[\x81\x61]\r\nb=http://x/y", true},
      {"[a]\r\n[b]\r\nc=http://x/y", true},
      {QByteArray("[a]\r\nb=http://x/\0", 17), false},
      {"[a]\r\nb=http://x/\xFF\xFF", false},                          // not GBK
      {QString::fromUtf8("[新闻]\r\n台=http://x/").toUtf8(), false},  // UTF-8 without the mark
      {"<html><body>[a] b=http://x</body></html>", false},
      {{}, false},
  };
  for (const auto& [bytes, isList] : cases) {
    EXPECT_EQ(IsStationList(bytes), isList) << bytes.toStdString();
  }
  // Large answers: every category is looked up once among all before it.
  EXPECT_FALSE(IsStationList(CategoriesOnly(4 * 1024 * 1024)));
  EXPECT_TRUE(IsStationList(CategoriesOnly(4 * 1024 * 1024, "[new]\r\nb=http://x/y")));
  EXPECT_FALSE(IsStationList(CategoriesOnly(4 * 1024 * 1024, "[C0]\r\nb=http://x/y")));
  EXPECT_FALSE(
      IsStationList(CategoriesOnly(1024 * 1024, "[c1]\r\nb=http://x/y\r\n[C7]\r\nb=http://x/y")));
  // The lists we ship, build in and serve pass.
  for (const char* name : {"dist/data/radio.ini", "dist/data/tv.ini", "server/ombrel/radio.ini",
                           "server/ombrel/tv.ini", ":/defaults/radio.ini", ":/defaults/tv.ini"}) {
    QFile file(name[0] == ':' ? QString::fromLatin1(name)
                              : QStringLiteral(QUENVOX_SOURCE_DIR "/") + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_TRUE(IsStationList(file.readAll())) << name;
  }
}

TEST(UsableDownloadTest, EmptyZeroFirstAndMarkedPagesAreNotUsable) {
  const QByteArray marker(kHtmlErrorMarker);
  EXPECT_FALSE(IsUsableDownload({}));
  EXPECT_FALSE(IsUsableDownload(QByteArray("\0abc", 4)));
  EXPECT_FALSE(IsUsableDownload("x" + marker + "\">"));
  EXPECT_TRUE(IsUsableDownload(QByteArray("[a]\0", 4) + marker));  // past the first zero byte
  EXPECT_TRUE(IsUsableDownload("[a]\r\nb=c"));
  EXPECT_TRUE(IsUsableDownload(marker.toLower()));  // letter case counts
}

}  // namespace
}  // namespace quenvox::test
