#include "stations/list_update.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/app.h"
#include "online/vendor_server.h"
#include "platform/http.h"
#include "platform/prompt.h"
#include "stations/station_list_window.h"

namespace quenvox {
namespace {

// While an update waits for the server the windows keep running; a second one must not start.
bool updating = false;

QString RadioTarget() {
  return ProgramDirectory() + QStringLiteral("/data/radio.ini");
}
QString TvTarget() {
  return ProgramDirectory() + QStringLiteral("/data/tv.ini");
}

QByteArray BuiltInList(const char* name) {
  QFile file(QStringLiteral(":/defaults/%1").arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Refill(StationListWindow& window) {
  window.ClearLists();
  window.FillCategoryLists();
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

bool WriteListFile(const QString& path, const QByteArray& contents) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
         file.commit();
}

bool ReplaceListFile(const QString& path, const QByteArray& contents) {
  return QFileInfo(path).isFile() && WriteListFile(path, contents);
}

void UpdateStationLists(StationListWindow& window) {
  const BusyGuard busy(updating);
  if (!busy.acquired()) return;
  if (const std::optional<QByteArray> radio = UsableDownload(u"/ombrel/radio.ini")) {
    // A radio list that is missing or cannot be replaced ends the update without a word.
    if (!ReplaceListFile(RadioTarget(), *radio)) return;
  }
  const std::optional<QByteArray> tv = UsableDownload(u"/ombrel/tv.ini");
  if (!tv) {
    ShowMessage(&window, QStringLiteral("更新错误！连接服务器失败\r\n请检查您的网络连接状态！"),
                QStringLiteral("失败"), PromptIcon::Error, PromptButtons::Ok);
    return;
  }
  if (!ReplaceListFile(TvTarget(), *tv)) {
    ShowMessage(&window, QStringLiteral("失败"), QStringLiteral("失败"), PromptIcon::Error,
                PromptButtons::Ok);
    return;
  }
  ShowMessage(&window, QStringLiteral("更新完成！"), QStringLiteral("更新成功"),
              PromptIcon::Information, PromptButtons::Ok);
  Refill(window);
}

void ResetStationLists(StationListWindow& window) {
  const PromptAnswer answer = ShowMessage(
      &window,
      QStringLiteral(
          "确定要重置列表吗？\r\n请只在列表出现乱码的时候重置。\r\n重置列表将恢复列表至默认状态。"),
      QStringLiteral("询问"), PromptIcon::Question, PromptButtons::YesNo);
  if (answer != PromptAnswer::Yes) return;
  // The television list must be there to be replaced; the radio list is written either way.
  if (!ReplaceListFile(TvTarget(), BuiltInList("tv.ini")) ||
      !WriteListFile(RadioTarget(), BuiltInList("radio.ini"))) {
    ShowMessage(&window, QStringLiteral("重置列表失败！"), QStringLiteral("错误"),
                PromptIcon::Error, PromptButtons::Ok);
    return;
  }
  ShowMessage(&window, QStringLiteral("重置成功！列表已恢复至默认状态！"), QStringLiteral("成功"),
              PromptIcon::Information, PromptButtons::Ok);
  Refill(window);
}

}  // namespace quenvox
