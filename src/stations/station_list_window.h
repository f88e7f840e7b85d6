#pragma once

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace quenvox {

class MainWindow;

// The two station lists: radio and television.
enum class ListPage { Radio = 0, Tv = 1 };

// The station list window, docked at the main window's right edge: a category list and the
// stations of the selected category for radio and for television. Its close box only hides it.
// Selections set by the program never run the user's selection handlers.
class StationListWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StationListWindow(MainWindow& owner);

  QTabWidget* 选择夹 = nullptr;
  QListWidget* 列表框电台 = nullptr;
  QListWidget* 列表框电视 = nullptr;
  QListWidget* 列表框电台项目 = nullptr;
  QListWidget* 列表框电视项目 = nullptr;
  QComboBox* 搜索组合框 = nullptr;  // hidden, unused
  QLabel* 记录标题标签 = nullptr;   // hidden: the name of the station or file being played
  QLabel* 广告_超级链接框 = nullptr;
  QMenu* 列表菜单 = nullptr;  // "列表(&L)"
  QAction* updateItem = nullptr;
  QAction* resetItem = nullptr;

  // The list position of the station last started from each list; -1 for none.
  int lastRadioIndex = -1;
  int lastTvIndex = -1;

  QListWidget* categoryList(ListPage page) const;
  QListWidget* stationList(ListPage page) const;
  QString listPath(ListPage page) const;
  // The page whose lists are shown.
  ListPage currentPage() const;

  void FillCategoryLists();
  void FillStationList(ListPage page);
  void SwitchListPage(int index);
  // Selects a row without running the selection handlers (-1 clears the selection).
  static void SelectRow(QListWidget* list, int row);
  // Clears the four lists without running the selection handlers.
  void ClearLists();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void InitStationListWindow();
  void ApplyListColors();
  void OnStationSelected(ListPage page);
  void ShowListMenu(const QPoint& globalPos);

  MainWindow& owner_;
};

// Where the station list window's controls go for a client area of w x h pixels.
struct StationListLayout {
  int tabHeight;
  QRect stations;  // both station lists
  int categoryHeight;
  QRect adLink;
};
StationListLayout ComputeStationListLayout(int w, int h, int adCaptionBytes, int adLinkHeight);

// A colour of config.ini (red in the lowest byte) as a Qt colour.
QColor ColorFromConfig(qint64 value);

}  // namespace quenvox
