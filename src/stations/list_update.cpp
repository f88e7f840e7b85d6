#include "stations/list_update.h"

#include <QFile>

#include "online/vendor_server.h"
#include "platform/atomic_file.h"
#include "platform/http.h"
#include "platform/prompt.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

// While an update waits for the server the windows keep running; a second one must not start.
bool updating = false;

QByteArray BuiltInList(const char* name) {
  QFile file(QStringLiteral(":/defaults/%1").arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The body of a download that may be stored, or nothing.
std::optional<QByteArray> UsableDownload(QStringView path) {
  HttpOptions options;
  options.acceptErrorPages = false;  // a "not found" page is no list
  std::optional<QByteArray> body = HttpGet(VendorUrl(path), options);
  if (body && IsUsableDownload(*body)) return body;
  return std::nullopt;
}

}  // namespace

void UpdateStationLists(StationSelection& selection) {
  const BusyGuard busy(updating);
  if (!busy.acquired()) return;
  if (const std::optional<QByteArray> radio = UsableDownload(u"/ombrel/radio.ini")) {
    // A radio list that is missing or cannot be replaced ends the update without a word.
    if (!ReplaceListFile(ListPath(ListPage::Radio), *radio)) return;
  }
  const std::optional<QByteArray> tv = UsableDownload(u"/ombrel/tv.ini");
  if (!tv) {
    ShowMessage(QStringLiteral("更新错误！连接服务器失败\r\n请检查您的网络连接状态！"),
                QStringLiteral("失败"), PromptIcon::Error, PromptButtons::Ok);
    return;
  }
  if (!ReplaceListFile(ListPath(ListPage::Tv), *tv)) {
    ShowMessage(QStringLiteral("失败"), QStringLiteral("失败"), PromptIcon::Error,
                PromptButtons::Ok);
    return;
  }
  ShowMessage(QStringLiteral("更新完成！"), QStringLiteral("更新成功"), PromptIcon::Information,
              PromptButtons::Ok);
  selection.Refill();
}

void ResetStationLists(StationSelection& selection) {
  const PromptAnswer answer = ShowMessage(
      QStringLiteral(
          "确定要重置列表吗？\r\n请只在列表出现乱码的时候重置。\r\n重置列表将恢复列表至默认状态。"),
      QStringLiteral("询问"), PromptIcon::Question, PromptButtons::YesNo);
  if (answer != PromptAnswer::Yes) return;
  // The television list must be there to be replaced; the radio list is written either way.
  if (!ReplaceListFile(ListPath(ListPage::Tv), BuiltInList("tv.ini")) ||
      !WriteListFile(ListPath(ListPage::Radio), BuiltInList("radio.ini"))) {
    ShowMessage(QStringLiteral("重置列表失败！"), QStringLiteral("错误"), PromptIcon::Error,
                PromptButtons::Ok);
    return;
  }
  ShowMessage(QStringLiteral("重置成功！列表已恢复至默认状态！"), QStringLiteral("成功"),
              PromptIcon::Information, PromptButtons::Ok);
  selection.Refill();
}

}  // namespace quenvox
