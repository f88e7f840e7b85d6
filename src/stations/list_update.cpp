/*
 * Fetches or resets both station lists and words the result for the user. An update takes each
 * page through OnJudged, which stores the outcome in outcomes_ and counts pending_ down; the page
 * that brings it to zero calls FinishUpdate, which reports and refills. A reset writes both
 * built-in lists in one go. The two share running_, so a request made meanwhile is dropped, not
 * queued.
 */
#include "stations/list_update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/file_write.h"
#include "online/vendor_server.h"
#include "platform/atomic_file.h"
#include "platform/http.h"
#include "stations/station_list.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

// Station lists are tens of kilobytes.
constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

QByteArray BuiltInList(ListPage page) {
  QFile file(page == ListPage::Radio ? QStringLiteral(":/defaults/radio.ini")
                                     : QStringLiteral(":/defaults/tv.ini"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char16_t* ServerPath(ListPage page) {
  return page == ListPage::Radio ? u"/ombrel/radio.ini" : u"/ombrel/tv.ini";
}

QString ListName(ListPage page) {
  return page == ListPage::Radio ? QStringLiteral("电台列表：") : QStringLiteral("电视列表：");
}

QString OutcomeLine(ListPage page, ListOutcome outcome) {
  const QString list = ListName(page);
  switch (outcome) {
    case ListOutcome::Replaced:
      return list + QStringLiteral("已更新");
    case ListOutcome::NoList:
      return list + QStringLiteral("未更新，服务器没有提供有效的列表");
    case ListOutcome::Missing:
      return list + QStringLiteral("未更新，本地列表文件不存在，请先重置列表");
    case ListOutcome::WriteFailed:
      return list + QStringLiteral("未更新，无法写入列表文件");
  }
  return list;
}

}  // namespace

UpdateReport ReportUpdate(ListOutcome radio, ListOutcome tv) {
  if (radio == ListOutcome::Replaced && tv == ListOutcome::Replaced) {
    return {QStringLiteral("更新完成！"), QStringLiteral("更新成功"), false, true};
  }
  if (radio == ListOutcome::NoList && tv == ListOutcome::NoList) {
    return {QStringLiteral("更新错误！连接服务器失败\r\n请检查您的网络连接状态！"),
            QStringLiteral("失败"), true, false};
  }
  // Also taken when both lists are Missing or both WriteFailed. Neither flag is set, so the icon
  // is a warning, even for radio Replaced with television Missing.
  return {
      OutcomeLine(ListPage::Radio, radio) + QStringLiteral("\r\n") + OutcomeLine(ListPage::Tv, tv),
      QStringLiteral("更新结果"), false, false};
}

UpdateReport ReportReset(std::optional<ListPage> unwritten) {
  if (!unwritten) {
    return {QStringLiteral("重置成功！列表已恢复至默认状态！"), QStringLiteral("成功"), false,
            true};
  }
  return {QStringLiteral("重置列表失败！\r\n") + ListName(*unwritten) +
              QStringLiteral("无法写入列表文件"),
          QStringLiteral("错误"), true, false};
}

ListUpdater::ListUpdater(StationSelection& selection, QObject* parent)
    : QObject(parent), selection_(selection) {}

void ListUpdater::UpdateStationLists() {
  if (running_) return;
  running_ = true;
  // Set before any request goes out, so a quick answer cannot reach zero while the other page is
  // still to be asked for.
  pending_ = static_cast<int>(std::size(kListPages));
  HttpOptions options;
  options.acceptErrorPages = false;  // a "not found" page is no list
  options.maxBytes = kMaxListBytes;
  for (ListPage page : kListPages) {
    HttpGetAsync(
        VendorUrl(ServerPath(page)), this,
        [this, page](const std::optional<QByteArray>& body) { OnDownloaded(page, body); }, options);
  }
}

void ListUpdater::OnDownloaded(ListPage page, const std::optional<QByteArray>& body) {
  // An unusable page still goes through OnJudged, or pending_ would stay above zero and running_
  // would block every later update and reset.
  if (!body || !IsUsableDownload(*body)) {
    OnJudged(page, {}, false);
    return;
  }
  // Judged off this thread: the windows answer meanwhile.
  JudgeStationList(*body, this,
                   [this, page, body = *body](bool isList) { OnJudged(page, body, isList); });
}

void ListUpdater::OnJudged(ListPage page, const QByteArray& body, bool isList) {
  // The page's value is its slot, and FinishUpdate unpacks slot 0 as radio and slot 1 as
  // television.
  ListOutcome& outcome = outcomes_[static_cast<size_t>(page)];
  if (!isList) {
    outcome = ListOutcome::NoList;
  } else if (!QFileInfo(ListPath(page)).isFile()) {
    outcome = ListOutcome::Missing;
  } else {
    outcome =
        WriteListFile(ListPath(page), body) ? ListOutcome::Replaced : ListOutcome::WriteFailed;
  }
  if (--pending_ == 0) FinishUpdate();
}

void ListUpdater::FinishUpdate() {
  const auto [radio, tv] = outcomes_;
  Q_EMIT listsUpdated(ReportUpdate(radio, tv));
  if (radio == ListOutcome::Replaced || tv == ListOutcome::Replaced) selection_.Refill();
  // Cleared last: a listener that asks for another update straight from the signal is turned away.
  running_ = false;
}

void ListUpdater::ResetStationLists() {
  if (running_) return;
  running_ = true;
  std::vector<FileContents> files;
  for (ListPage page : kListPages) {
    // A missing folder is made first, since the files could not be created without it.
    QDir().mkpath(QFileInfo(ListPath(page)).absolutePath());
    files.push_back({ListPath(page), BuiltInList(page)});
  }
  // A negative failedFile means both were written; otherwise it indexes files, filled in
  // kListPages order, so 1 is that array's second page.
  const GroupWriteResult result = WriteFilesTogether(files);
  Q_EMIT listsReset(ReportReset(
      result.failedFile < 0 ? std::nullopt : std::optional(kListPages[result.failedFile])));
  selection_.Refill();
  running_ = false;
}

}  // namespace quenvox
