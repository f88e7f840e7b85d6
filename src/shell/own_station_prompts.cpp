#include "shell/own_station_prompts.h"

#include <QDir>

#include "stations/own_station_edit.h"
#include "widgets/prompt.h"

namespace quenvox {
namespace {

constexpr char16_t kExportFilter[] =
    u"M3U8 播放列表 (*.m3u8);;PLS 播放列表 (*.pls);;XSPF 播放列表 (*.xspf)";

void ShowRefusal(const QString& text) {
  ShowMessage(text, QStringLiteral("提示"), PromptIcon::Warning, PromptButtons::Ok);
}

// Says why what was entered was refused; whether it was (a file that could not be written is
// reported by the selection).
bool ShowRefused(StationEditOutcome outcome) {
  switch (outcome) {
    case StationEditOutcome::MissingName:
      ShowRefusal(QStringLiteral("请输入电台名称。"));
      return true;
    case StationEditOutcome::MissingCategory:
      ShowRefusal(QStringLiteral("请输入分类名称。"));
      return true;
    case StationEditOutcome::BadAddress:
      ShowRefusal(
          QStringLiteral("电台地址无效。\r\n请输入网络地址，如以 "
                         "http://、https://、mms://、rtsp:// 开头的地址。"));
      return true;
    case StationEditOutcome::Stored:
    case StationEditOutcome::NotSaved:
      break;
  }
  return false;
}

// Asks with the editor until what is entered is stored by `store`, or the editor is cancelled.
template <typename Store>
void EditUntilStored(const QString& title, StationDraft draft, const QStringList& categories,
                     Store store) {
  while (const std::optional<StationDraft> entered = AskStation(title, draft, categories)) {
    if (!ShowRefused(store(*entered))) return;
    draft = *entered;
  }
}

}  // namespace

OwnStationPrompts::OwnStationPrompts(StationSelection& selection, QObject* parent)
    : QObject(parent), selection_(selection) {}

void OwnStationPrompts::AddStation(ListPage page) {
  EditUntilStored(QStringLiteral("添加电台"), NewStationDraft(selection_, page),
                  OwnTargetCategories(selection_, page),
                  [this](const StationDraft& draft) { return AddOwnStation(selection_, draft); });
}

void OwnStationPrompts::EditStation(ListPage page, const PlaylistStation& station) {
  EditUntilStored(QStringLiteral("编辑电台"), DraftOf(station, page),
                  OwnTargetCategories(selection_, page), [&](const StationDraft& draft) {
                    return ReplaceOwnStation(selection_, page, station, draft);
                  });
}

void OwnStationPrompts::RemoveStation(ListPage page, const PlaylistStation& station) {
  const PromptAnswer answer =
      ShowMessage(QStringLiteral("确定要删除电台“%1”吗？").arg(station.name),
                  QStringLiteral("询问"), PromptIcon::Question, PromptButtons::YesNo);
  if (answer == PromptAnswer::Yes) RemoveOwnStation(selection_, page, station);
}

std::optional<QString> AskNewCategoryName() {
  return AskLine(QStringLiteral("新分类"), QStringLiteral("请输入新分类的名称:"), QString());
}

void OwnStationPrompts::MoveStation(ListPage page, const PlaylistStation& station,
                                    const QString& category) {
  QString target = category;
  if (target.isEmpty()) {
    const std::optional<QString> line = AskNewCategoryName();
    if (!line) return;
    target = *line;
  }
  ShowRefused(MoveOwnStation(selection_, page, station, target));
}

void OwnStationPrompts::ExportCategory(ListPage page, int categoryRow) {
  const QString category = selection_.categories(page).value(categoryRow);
  if (category.isEmpty()) return;
  const QString fileName = QString(category).replace(u'/', u'_').replace(u'\\', u'_');
  const QString path = AskSaveFile(QString::fromUtf16(kExportFilter),
                                   QDir::home().filePath(fileName + QStringLiteral(".m3u8")));
  if (path.isEmpty()) return;
  if (quenvox::ExportCategory(selection_, page, categoryRow, path) != WriteError::None) {
    ShowMessage(QStringLiteral("无法导出到文件：\r\n%1").arg(QDir::toNativeSeparators(path)),
                QStringLiteral("错误"), PromptIcon::Warning, PromptButtons::Ok);
  }
}

}  // namespace quenvox
