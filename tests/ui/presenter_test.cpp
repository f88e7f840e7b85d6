#include "shell/presenter.h"

#include <QFile>
#include <QSignalSpy>
#include <functional>

#include "core/file_write.h"
#include "online/update_check.h"
#include "playback/recorder.h"
#include "stations/list_update.h"
#include "stations/playlist_import.h"
#include "support/playback_rig.h"
#include "support/url_catcher.h"
#include "widgets/prompt.h"

namespace quenvox::test {
namespace {

// The presenter between the real controllers and scripted message boxes.
class PresenterTest : public PlaybackRig {
 protected:
  void SetUp() override {
    PlaybackRig::SetUp();
    Write(QStringLiteral("config.ini"),
          QStringLiteral("[Main]\nSoftName=Quenvox\nServer=http://127.0.0.1:1\n"
                         "filter=媒体|*.mp3|所有文件|*.*"));
    Write(QStringLiteral("data/radio.ini"), QStringLiteral("[旧]\n旧台=http://old/1\n"));
  }
  QByteArray ReadBytes(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The boxes shown so far, as "title|text".
  QStringList Messages() const {
    QStringList texts;
    for (const PromptRecord& r : prompts_.records) texts << r.title + u'|' + r.text;
    return texts;
  }

  ScriptedPrompts prompts_;
  ListUpdater lists_{selection_};
  MessagePresenter presenter_{lists_, playback_};
};

// Every outcome shows its box: the texts, titles, icons and buttons the user reads.
TEST_F(PresenterTest, EachOutcomeShowsItsBox) {
  struct Case {
    std::function<void(MessagePresenter&)> show;
    QString message;
    PromptIcon icon;
    PromptButtons buttons;
  };
  const Case cases[] = {
      {[](MessagePresenter& p) {
         p.ShowUpdateReport(ReportUpdate(ListOutcome::Replaced, ListOutcome::Replaced));
       },
       QStringLiteral("更新成功|更新完成！"), PromptIcon::Information, PromptButtons::Ok},
      {[](MessagePresenter& p) {
         p.ShowUpdateReport(ReportUpdate(ListOutcome::NoList, ListOutcome::NoList));
       },
       QStringLiteral("失败|更新错误！连接服务器失败\r\n请检查您的网络连接状态！"),
       PromptIcon::Error, PromptButtons::Ok},
      {[](MessagePresenter& p) {
         p.ShowUpdateReport(ReportUpdate(ListOutcome::Replaced, ListOutcome::Missing));
       },
       QStringLiteral(
           "更新结果|电台列表：已更新\r\n电视列表：未更新，本地列表文件不存在，请先重置列表"),
       PromptIcon::Warning, PromptButtons::Ok},
      {[](MessagePresenter& p) { p.ShowUpdateReport(ReportReset(std::nullopt)); },
       QStringLiteral("成功|重置成功！列表已恢复至默认状态！"), PromptIcon::Information,
       PromptButtons::Ok},
      {[](MessagePresenter& p) { p.ShowUpdateReport(ReportReset(ListPage::Tv)); },
       QStringLiteral("错误|重置列表失败！\r\n电视列表：无法写入列表文件"), PromptIcon::Error,
       PromptButtons::Ok},
      {[](MessagePresenter& p) { p.ShowUpdateCheck(UpdateCheckResult::Failed); },
       QStringLiteral("失败|更新错误！连接服务器失败\r\n请检查您的网络连接状态！"),
       PromptIcon::Error, PromptButtons::Ok},
      {[](MessagePresenter& p) { p.ShowUpdateCheck(UpdateCheckResult::UpToDate); },
       QStringLiteral("提示|您当前为最新版本，无需升级！"), PromptIcon::Information,
       PromptButtons::Ok},
      {[](MessagePresenter& p) { p.ShowUpdateCheck(UpdateCheckResult::NewVersion); },
       QStringLiteral("提示|有新版本,是否立即升级？"), PromptIcon::Question, PromptButtons::YesNo},
      {[](MessagePresenter& p) { p.ShowMissingFile(); },
       QStringLiteral("Quenvox|对不起，您要播放的媒体文件不存在！请重新打开或指定地址！"),
       PromptIcon::Information, PromptButtons::Ok},
      {[](MessagePresenter&) { MessagePresenter::ShowSkinMissing(); },
       QStringLiteral("|皮肤未找到!"), PromptIcon::None, PromptButtons::Ok},
      {[](MessagePresenter& p) { p.ShowRecordingEnd(RecordingEnd::DiskFull, "/m/Quenvox/R"); },
       QStringLiteral("Quenvox|录音已停止：磁盘已满。已录下的部分保存在\r\n/m/Quenvox/R"),
       PromptIcon::Warning, PromptButtons::Ok},
      {[](MessagePresenter& p) {
         p.ShowRecordingEnd(RecordingEnd::FolderUnwritable, "/m/Quenvox/R");
       },
       QStringLiteral("Quenvox|录音已停止：无法写入文件夹\r\n/m/Quenvox/R"), PromptIcon::Warning,
       PromptButtons::Ok},
      {[](MessagePresenter& p) { p.ShowRecordingEnd(RecordingEnd::NothingToRecord, QString()); },
       QStringLiteral("Quenvox|没有可以录音的节目：请先播放一个电台。"), PromptIcon::Warning,
       PromptButtons::Ok},
  };
  UrlCatcher browser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    prompts_.records.clear();
    c.show(presenter_);
    ASSERT_EQ(Messages(), QStringList{c.message});
    EXPECT_EQ(prompts_.records[0].icon, c.icon);
    EXPECT_EQ(prompts_.records[0].buttons, c.buttons);
  }
  EXPECT_TRUE(browser.opened.isEmpty());  // the new version's question was answered No
  prompts_.records.clear();
  presenter_.ShowRecordingEnd(RecordingEnd::Finished, QStringLiteral("/m"));
  EXPECT_TRUE(prompts_.records.empty());  // a recording ended as asked is not told

  prompts_.answers.push_back(PromptAnswer::Yes);
  presenter_.ShowUpdateCheck(UpdateCheckResult::NewVersion);
  EXPECT_EQ(browser.opened,
            QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:1/ombrel/update.htm"))});
}

// The question comes before the reset: No writes and reports nothing, Yes resets. While an update
// runs nothing is asked.
// Settings that cannot be stored are told once a run, in words, whatever fails after.
TEST_F(PresenterTest, AFailedSaveIsToldOnceInWords) {
  presenter_.ShowWriteFailure(WriteError::DiskFull);
  presenter_.ShowWriteFailure(WriteError::NotPermitted);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("错误|无法保存设置：磁盘空间不足")});
  MessagePresenter another{lists_, playback_};
  another.ShowWriteFailure(WriteError::NotPermitted);
  EXPECT_EQ(Messages().last(), QStringLiteral("错误|无法保存设置：设置文件为只读或没有写入权限"));
}

TEST_F(PresenterTest, ResetRunsOnlyAfterYes) {
  QSignalSpy reset(&lists_, &ListUpdater::listsReset);
  const QString question = QStringLiteral(
      "询问|"
      "确定要重置列表吗？\r\n请只在列表出现乱码的时候重置。\r\n重置列表将恢复列表至默认状态。");
  const QByteArray before = ReadBytes(QStringLiteral("data/radio.ini"));
  presenter_.ConfirmListReset();  // answered No
  EXPECT_EQ(Messages(), QStringList{question});
  EXPECT_EQ(prompts_.records[0].icon, PromptIcon::Question);
  EXPECT_EQ(prompts_.records[0].buttons, PromptButtons::YesNo);
  EXPECT_TRUE(reset.isEmpty());
  EXPECT_EQ(ReadBytes(QStringLiteral("data/radio.ini")), before);

  prompts_.records.clear();
  prompts_.answers.push_back(PromptAnswer::Yes);
  presenter_.ConfirmListReset();
  EXPECT_EQ(Messages(), QStringList{question});
  ASSERT_EQ(reset.size(), 1);
  EXPECT_TRUE(reset[0].at(0).value<UpdateReport>().success);
  QFile builtIn(QStringLiteral(":/defaults/radio.ini"));
  ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
  EXPECT_EQ(ReadBytes(QStringLiteral("data/radio.ini")), builtIn.readAll());

  QSignalSpy updated(&lists_, &ListUpdater::listsUpdated);
  lists_.UpdateStationLists();  // the server's port is closed: it ends soon
  prompts_.records.clear();
  prompts_.answers.push_back(PromptAnswer::Yes);
  presenter_.ConfirmListReset();
  EXPECT_TRUE(prompts_.records.empty());
  ASSERT_TRUE(updated.wait(30000));
  EXPECT_EQ(reset.size(), 1);
}

// The open item's dialog gets the stored filter and folder; its choice opens, a cancel does not.
TEST_F(PresenterTest, TheOpenDialogsChoiceOpens) {
  config().WriteText(keys::kOpenlist, dir_.path());
  presenter_.ChooseMediaFile();  // cancelled
  ASSERT_EQ(prompts_.records.size(), 1u);
  EXPECT_EQ(prompts_.records[0].kind, PromptRecord::OpenFile);
  EXPECT_EQ(prompts_.records[0].filter, QStringLiteral("媒体|*.mp3|所有文件|*.*"));
  EXPECT_EQ(prompts_.records[0].directory, dir_.path());
  EXPECT_TRUE(engine_.calls.empty());

  QFile file(path(QStringLiteral("b.mp3")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  prompts_.files.push_back(file.fileName());
  presenter_.ChooseMediaFile();
  EXPECT_EQ(engine_.URL(), file.fileName());
  EXPECT_EQ(config().ReadText(keys::kNotelist, u"1"), file.fileName());

  // A playlist goes to the importer, unopened.
  QSignalSpy playlist(&presenter_, &MessagePresenter::playlistChosen);
  prompts_.files.push_back(path(QStringLiteral("list.M3U8")));
  presenter_.ChooseMediaFile();
  EXPECT_EQ(playlist.size(), 1);
  EXPECT_EQ(engine_.URL(), file.fileName());
}

// What an import did, in words: the counts and why entries were skipped, or why nothing was
// imported. A file that cannot be written is told every time, and the write's own report (once a
// run) says nothing more.
TEST_F(PresenterTest, ImportOutcomesAreToldInWords) {
  using Result = ImportOutcome::Result;
  const auto outcome = [](Result result, int imported, std::array<int, 3> skipped) {
    ImportOutcome o;
    o.result = result;
    o.item = QStringLiteral("/d/我的 列表.m3u");
    o.category = QStringLiteral("我的 列表");
    o.imported = imported;
    o.skipped = skipped;
    o.error = WriteError::DiskFull;
    return o;
  };
  const struct {
    ImportOutcome outcome;
    QString message;
    PromptIcon icon;
  } cases[] = {
      {outcome(Result::Imported, 3, {}), "导入|已从“我的 列表.m3u”导入 3 个电台到分类“我的 列表”。",
       PromptIcon::Information},
      {outcome(Result::Imported, 0, {2, 1, 0}),
       "导入|已从“我的 列表.m3u”导入 0 个电台到分类“我的 列表”。\r\n跳过 3 项：2 "
       "项不是能播放的地址，1 项的本地文件不存在。",
       PromptIcon::Warning},
      {outcome(Result::NotPlaylist, 0, {}), "导入|“我的 列表.m3u”不是播放列表，没有导入任何电台。",
       PromptIcon::Warning},
      {outcome(Result::TooLarge, 0, {}), "导入|“我的 列表.m3u”超过 50 MB，不能导入。",
       PromptIcon::Warning},
      {outcome(Result::NotSaved, 0, {}), "错误|无法保存电台：磁盘空间不足", PromptIcon::Warning},
      {outcome(Result::NotSaved, 0, {}), "错误|无法保存电台：磁盘空间不足", PromptIcon::Warning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    prompts_.records.clear();
    presenter_.ShowImportOutcome(c.outcome);
    ASSERT_EQ(Messages(), QStringList{c.message});
    EXPECT_EQ(prompts_.records[0].icon, c.icon);
  }
  prompts_.records.clear();
  presenter_.ShowStationsNotSaved(WriteError::DiskFull);
  EXPECT_TRUE(prompts_.records.empty());
}

}  // namespace
}  // namespace quenvox::test
