#include <QDir>
#include <QJsonArray>
#include <QTest>

#include "fixtures/loopback_server.h"
#include "online/vendor_server.h"
#include "stations/list_update.h"
#include "support/playback_rig.h"

namespace quenvox::test {
namespace {

const QByteArray kOldRadio = EncodeGbk(u"[旧]\r\n旧台=http://old/1\r\n");
const QByteArray kOldTv = EncodeGbk(u"[旧电视]\r\n旧频道=http://old/tv\r\n");
const QByteArray kNewRadio =
    EncodeGbk(u"[新闻]\r\n新台=http://new/1\r\n[音乐]\r\nM=http://new/2\r\n");
const QByteArray kNewTv = EncodeGbk(u"[体育]\r\n新频道=http://new/tv\r\n");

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
  QStringList Messages() {
    QStringList texts;
    for (const PromptRecord& r : prompts_.records) texts << r.title + u'|' + r.text;
    return texts;
  }
  QStringList Requests() {
    QStringList paths;
    for (const QJsonValue& v : server_->getJson(QStringLiteral("/_requests")).array()) {
      paths << v.toString();
    }
    return paths;
  }

  static inline std::unique_ptr<QTemporaryDir> root_;
  static inline std::unique_ptr<LoopbackServer> server_;
};

const QString kDone = QStringLiteral("更新成功|更新完成！");
const QString kNoServer =
    QStringLiteral("失败|更新错误！连接服务器失败\r\n请检查您的网络连接状态！");

TEST_F(ListUpdateTest, BothListsUsableReplacesBothAndRefills) {
  EXPECT_EQ(selection_.categories(ListPage::Radio), QStringList{"旧"});
  UpdateStationLists(selection_);
  EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), kNewRadio);
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kNewTv);
  EXPECT_EQ(Messages(), QStringList{kDone});
  EXPECT_EQ(prompts_.records[0].icon, PromptIcon::Information);
  EXPECT_EQ(selection_.categories(ListPage::Radio), (QStringList{"新闻", "音乐"}));
  EXPECT_EQ(selection_.categoryRow(ListPage::Radio), 0);
  EXPECT_EQ(selection_.stations(ListPage::Radio), QStringList{"新台"});
  EXPECT_EQ(selection_.categories(ListPage::Tv), QStringList{"体育"});
  EXPECT_EQ(selection_.categoryRow(ListPage::Tv), -1);
}

TEST_F(ListUpdateTest, UnusableRadioListIsLeftAloneAndTheUpdateGoesOn) {
  const QString actions[] = {QStringLiteral("404"), QStringLiteral("bytes:00414243"),
                             QStringLiteral("body:"),
                             QStringLiteral("body:<html>") + QString::fromLatin1(kHtmlErrorMarker)};
  for (const QString& action : actions) {
    SCOPED_TRACE(action.toStdString());
    prompts_.records.clear();
    WriteBytes(path(QStringLiteral("data/tv.ini")), kOldTv);
    ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/radio.ini"), action));
    UpdateStationLists(selection_);
    EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), kOldRadio);
    EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kNewTv);
    EXPECT_EQ(Messages(), QStringList{kDone});
  }
}

TEST_F(ListUpdateTest, MissingRadioListEndsTheUpdateSilently) {
  QFile::remove(path(QStringLiteral("data/radio.ini")));
  UpdateStationLists(selection_);
  EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), QByteArray("<missing>"));
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kOldTv);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_FALSE(Requests().contains(QStringLiteral("/ombrel/tv.ini")));
}

TEST_F(ListUpdateTest, UnusableTelevisionListReportsTheConnection) {
  const QString actions[] = {
      QStringLiteral("body:") + QString::fromLatin1(kHtmlErrorMarker) + QStringLiteral("\">"),
      QStringLiteral("bytes:0000"), QStringLiteral("close"), QStringLiteral("404")};
  for (const QString& action : actions) {
    SCOPED_TRACE(action.toStdString());
    prompts_.records.clear();
    ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/tv.ini"), action));
    UpdateStationLists(selection_);
    EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kOldTv);
    EXPECT_EQ(Messages(), QStringList{kNoServer});
    EXPECT_EQ(prompts_.records[0].icon, PromptIcon::Error);
    EXPECT_EQ(selection_.categories(ListPage::Tv), QStringList{"旧电视"});  // not refilled
  }
}

TEST_F(ListUpdateTest, MissingTelevisionListFails) {
  QFile::remove(path(QStringLiteral("data/tv.ini")));
  UpdateStationLists(selection_);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("失败|失败")});
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), QByteArray("<missing>"));
}

TEST_F(ListUpdateTest, ServerDownOrHangingEndsWithTheMessage) {
  config().WriteText(keys::kServer,
                     QStringLiteral("http://127.0.0.1:%1").arg(LoopbackServer::closedPort()));
  UpdateStationLists(selection_);
  EXPECT_EQ(Messages(), QStringList{kNoServer});

  prompts_.records.clear();
  config().WriteText(keys::kServer, server_->url(QString()));
  ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/radio.ini"), QStringLiteral("404")));
  ASSERT_TRUE(server_->control(QStringLiteral("/ombrel/tv.ini"), QStringLiteral("hang")));
  UpdateStationLists(selection_);  // bounded by the download's timeout
  EXPECT_EQ(Messages(), QStringList{kNoServer});
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), kOldTv);
}

TEST_F(ListUpdateTest, ResetAsksAndWritesTheBuiltInLists) {
  prompts_.answers.push_back(PromptAnswer::No);
  ResetStationLists(selection_);
  EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), kOldRadio);
  ASSERT_EQ(prompts_.records.size(), 1u);
  EXPECT_EQ(prompts_.records[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompts_.records[0].icon, PromptIcon::Question);
  EXPECT_EQ(prompts_.records[0].title, QStringLiteral("询问"));

  QFile builtInRadio(QStringLiteral(":/defaults/radio.ini"));
  QFile builtInTv(QStringLiteral(":/defaults/tv.ini"));
  ASSERT_TRUE(builtInRadio.open(QIODevice::ReadOnly) && builtInTv.open(QIODevice::ReadOnly));
  QFile::remove(path(QStringLiteral("data/radio.ini")));  // the radio list may be missing
  prompts_.records.clear();
  prompts_.answers.push_back(PromptAnswer::Yes);
  ResetStationLists(selection_);
  EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), builtInRadio.readAll());
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), builtInTv.readAll());
  EXPECT_EQ(Messages().last(), QStringLiteral("成功|重置成功！列表已恢复至默认状态！"));
  EXPECT_FALSE(selection_.categories(ListPage::Radio).isEmpty());
}

TEST_F(ListUpdateTest, ResetWithoutTheTelevisionListFails) {
  QFile::remove(path(QStringLiteral("data/tv.ini")));
  prompts_.answers.push_back(PromptAnswer::Yes);
  ResetStationLists(selection_);
  EXPECT_EQ(Messages().last(), QStringLiteral("错误|重置列表失败！"));
  EXPECT_EQ(Read(QStringLiteral("data/radio.ini")), kOldRadio);
  EXPECT_EQ(Read(QStringLiteral("data/tv.ini")), QByteArray("<missing>"));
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
