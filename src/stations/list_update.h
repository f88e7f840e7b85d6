#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace quenvox {

class StationSelection;
enum class ListPage;

// What an update did to one list file.
enum class ListOutcome {
  Replaced,
  NoList,       // the server gave nothing that is a station list: the file is as it was
  Missing,      // there is no local file to replace (a reset brings it back)
  WriteFailed,  // the file could not be written: it is as it was
};
// What an update reports to the user: text, title and icon. Every list replaced: "更新完成！"; none
// given by the server: the connection message; anything else names what happened to each list.
struct UpdateReport {
  QString text;
  QString title;
  bool error = false;    // an error icon
  bool success = false;  // an information icon; else a warning
};
UpdateReport ReportUpdate(ListOutcome radio, ListOutcome tv);
// What a reset reports: "重置成功！列表已恢复至默认状态！" when both lists were written; else
// "重置列表失败！" and the list that could not be written (`unwritten`), as an error.
UpdateReport ReportReset(std::optional<ListPage> unwritten);

// The station list window's menu: fresh lists from the vendor web server, or the built-in ones
// (the views confirm first). Both lists download at once while the windows keep answering; a list
// replaces the user's file only when it is a station list, atomically. The lists refill when
// a file changed.
class ListUpdater : public QObject {
  Q_OBJECT

 public:
  explicit ListUpdater(StationSelection& selection, QObject* parent = nullptr);

  // Starts the downloads and returns; does nothing while an update or a reset runs.
  void UpdateStationLists();
  // Writes both built-in lists, or neither when one cannot be written, creating a list file
  // that is missing; does nothing while an update runs. The user has been asked before.
  void ResetStationLists();
  bool running() const { return running_; }

 Q_SIGNALS:
  // An update has ended; the lists refill right after.
  void listsUpdated(const UpdateReport& report);
  // A reset has ended (ReportReset). The lists refill right after.
  void listsReset(const UpdateReport& report);

 private:
  void OnDownloaded(ListPage page, const std::optional<QByteArray>& body);
  void OnJudged(ListPage page, const QByteArray& body, bool isList);
  void FinishUpdate();

  StationSelection& selection_;
  bool running_ = false;
  int pending_ = 0;
  std::array<ListOutcome, 2> outcomes_{};
};

}  // namespace quenvox
