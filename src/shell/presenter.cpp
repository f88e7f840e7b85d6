#include "shell/presenter.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/file_write.h"

#include "core/app_paths.h"
#include "engine/engine_address.h"
#include "online/update_check.h"
#include "online/vendor_server.h"
#include "playback/playback_controller.h"
#include "playback/recorder.h"
#include "playback/sleep_timer.h"
#include "stations/list_update.h"
#include "stations/playlist_import.h"
#include "widgets/prompt.h"

namespace quenvox {
namespace {

void ShowNote(const QString& text, const QString& title, PromptIcon icon) {
  ShowMessage(text, title, icon, PromptButtons::Ok);
}

}  // namespace

MessagePresenter::MessagePresenter(ListUpdater& lists, PlaybackController& playback,
                                   QObject* parent)
    : QObject(parent), lists_(lists), playback_(playback) {}

void MessagePresenter::ConfirmListReset() {
  if (lists_.running()) return;
  const PromptAnswer answer = ShowMessage(
      QStringLiteral(
          "确定要重置列表吗？\r\n请只在列表出现乱码的时候重置。\r\n重置列表将恢复列表至默认状态。"),
      QStringLiteral("询问"), PromptIcon::Question, PromptButtons::YesNo);
  if (answer == PromptAnswer::Yes) lists_.ResetStationLists();
}

void MessagePresenter::ChooseMediaFile() {
  const ConfigStore config = Config();
  const QString chosen =
      AskOpenFile(config.ReadText(keys::kFilter), config.ReadText(keys::kOpenlist));
  if (chosen.isEmpty()) return;
  if (IsPlaylistName(chosen)) {
    Q_EMIT playlistChosen(chosen);
  } else {
    playback_.OpenMedia(chosen);
  }
}

void MessagePresenter::AskMediaAddress() {
  const QString clipboard = QGuiApplication::clipboard()->text().trimmed();
  const std::optional<QString> line =
      AskLine(QStringLiteral("打开地址"), QStringLiteral("请输入要播放的地址:"),
              classifyAddress(clipboard) == AddressKind::Network ? clipboard : QString());
  if (line) Q_EMIT addressEntered(*line);
}

void MessagePresenter::AskSleepMinutes() {
  const std::optional<QString> line =
      AskLine(QStringLiteral("睡眠定时"), QStringLiteral("多少分钟后停止播放 (1-720):"), {});
  if (!line) return;
  bool ok = false;
  const int minutes = line->trimmed().toInt(&ok);
  if (ok && minutes >= 1 && minutes <= SleepTimer::kMaxMinutes) {
    Q_EMIT sleepMinutesEntered(minutes);
  } else {
    ShowNote(QStringLiteral("请输入 1 到 720 之间的整数分钟数。"), QStringLiteral("睡眠定时"),
             PromptIcon::Warning);
  }
}

void MessagePresenter::ShowUpdateReport(const UpdateReport& report) {
  const PromptIcon icon = report.error     ? PromptIcon::Error
                          : report.success ? PromptIcon::Information
                                           : PromptIcon::Warning;
  ShowNote(report.text, report.title, icon);
}

void MessagePresenter::ShowUpdateCheck(UpdateCheckResult result) {
  switch (result) {
    case UpdateCheckResult::Failed:
      ShowNote(QStringLiteral("更新错误！连接服务器失败\r\n请检查您的网络连接状态！"),
               QStringLiteral("失败"), PromptIcon::Error);
      break;
    case UpdateCheckResult::UpToDate:
      ShowNote(QStringLiteral("您当前为最新版本，无需升级！"), QStringLiteral("提示"),
               PromptIcon::Information);
      break;
    case UpdateCheckResult::NewVersion:
      if (ShowMessage(QStringLiteral("有新版本,是否立即升级？"), QStringLiteral("提示"),
                      PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes) {
        OpenInBrowser(kUpdatePagePath);
      }
      break;
  }
}

void MessagePresenter::ShowMissingFile() {
  ShowNote(QStringLiteral("对不起，您要播放的媒体文件不存在！请重新打开或指定地址！"),
           Config().ReadText(keys::kSoftName), PromptIcon::Information);
}

void MessagePresenter::ShowRecordingEnd(RecordingEnd end, const QString& folder) {
  QString text;
  switch (end) {
    case RecordingEnd::Finished:
      return;
    case RecordingEnd::NothingToRecord:
      text = QStringLiteral("没有可以录音的节目：请先播放一个电台。");
      break;
    case RecordingEnd::FolderUnwritable:
      text =
          QStringLiteral("录音已停止：无法写入文件夹\r\n%1").arg(QDir::toNativeSeparators(folder));
      break;
    case RecordingEnd::DiskFull:
      text = QStringLiteral("录音已停止：磁盘已满。已录下的部分保存在\r\n%1")
                 .arg(QDir::toNativeSeparators(folder));
      break;
  }
  ShowNote(text, Config().ReadText(keys::kSoftName), PromptIcon::Warning);
}

void MessagePresenter::ShowSkinMissing() {
  ShowNote(QStringLiteral("皮肤未找到!"), QString(), PromptIcon::None);
}

namespace {

// Once a run for each kind of file: a full disk stays full while the user plays on.
void ShowFileNotSaved(bool& told, const QString& what, WriteError error) {
  if (told) return;
  told = true;
  const QString reason = error == WriteError::DiskFull ? QStringLiteral("：磁盘空间不足")
                         : error == WriteError::NotPermitted
                             ? QStringLiteral("：%1文件为只读或没有写入权限").arg(what)
                             : QString();
  ShowNote(QStringLiteral("无法保存") + what + reason, QStringLiteral("错误"), PromptIcon::Warning);
}

}  // namespace

void MessagePresenter::ShowWriteFailure(WriteError error) {
  ShowFileNotSaved(toldWriteFailure_, QStringLiteral("设置"), error);
}

void MessagePresenter::ShowStationsNotSaved(WriteError error) {
  ShowFileNotSaved(toldStationsNotSaved_, QStringLiteral("电台"), error);
}

void MessagePresenter::ShowImportOutcome(const ImportOutcome& outcome) {
  using Result = ImportOutcome::Result;
  const QString name = QStringLiteral("“%1”").arg(QFileInfo(outcome.item).fileName());
  switch (outcome.result) {
    case Result::NotSaved: {
      bool told = false;
      toldStationsNotSaved_ = true;  // the write's own report says no more
      ShowFileNotSaved(told, QStringLiteral("电台"), outcome.error);
      return;
    }
    case Result::NotPlaylist:
      ShowNote(name + QStringLiteral("不是播放列表，没有导入任何电台。"), QStringLiteral("导入"),
               PromptIcon::Warning);
      return;
    case Result::TooLarge:
      ShowNote(name + QStringLiteral("超过 50 MB，不能导入。"), QStringLiteral("导入"),
               PromptIcon::Warning);
      return;
    case Result::Unreadable:
      ShowNote(QStringLiteral("无法读取") + name + QStringLiteral("。"), QStringLiteral("导入"),
               PromptIcon::Warning);
      return;
    case Result::Unreachable:
      ShowNote(QStringLiteral("无法下载") + name + QStringLiteral("。"), QStringLiteral("导入"),
               PromptIcon::Warning);
      return;
    case Result::Imported:
      break;
  }
  QString text = QStringLiteral("已从%1导入 %2 个电台到分类“%3”。")
                     .arg(name)
                     .arg(outcome.imported)
                     .arg(outcome.category);
  if (outcome.skippedTotal() > 0) {
    QStringList reasons;
    const std::pair<SkipReason, const char16_t*> kReasons[] = {
        {SkipReason::RefusedAddress, u"%1 项不是能播放的地址"},
        {SkipReason::MissingLocalFile, u"%1 项的本地文件不存在"},
        {SkipReason::RelativeAddress, u"%1 项是无法确定位置的相对地址"},
    };
    for (const auto& [reason, words] : kReasons) {
      if (outcome.skippedFor(reason) > 0) {
        reasons.append(QString::fromUtf16(words).arg(outcome.skippedFor(reason)));
      }
    }
    text += QStringLiteral("\r\n跳过 %1 项：").arg(outcome.skippedTotal()) +
            reasons.join(QStringLiteral("，")) + QStringLiteral("。");
  }
  ShowNote(text, QStringLiteral("导入"),
           outcome.imported > 0 ? PromptIcon::Information : PromptIcon::Warning);
}

}  // namespace quenvox
