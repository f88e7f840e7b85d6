#include "shell/presenter.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/file_write.h"

#include "core/app_paths.h"
#include "engine/engine_address.h"
#include "online/update_check.h"
#include "online/vendor_server.h"
#include "playback/playback_controller.h"
#include "stations/list_update.h"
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
  if (!chosen.isEmpty()) playback_.OpenMedia(chosen);
}

void MessagePresenter::AskMediaAddress() {
  const QString clipboard = QGuiApplication::clipboard()->text().trimmed();
  const std::optional<QString> line =
      AskLine(QStringLiteral("打开地址"), QStringLiteral("请输入要播放的地址:"),
              classifyAddress(clipboard) == AddressKind::Network ? clipboard : QString());
  if (line) Q_EMIT addressEntered(*line);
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

}  // namespace quenvox
