#pragma once

#include <QRect>
#include <QWidget>
#include <array>

#include "core/options.h"

class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;

namespace quenvox {

class ChoiceList;
class LinkLabel;
class StationSelection;
enum class ListPage;

// The station list window, docked at the main window's right edge: a category list and the
// stations of the selected category for radio and for television. Its close box only hides it.
// It belongs to its owner, the main window: a tool window of it, with no taskbar entry of its
// own, minimised, restored and kept on top with it.
//
// A view of the station selection: the user's choices go to the selection (and out through
// signals), the selection's changes are mirrored without running the user's handlers again.
// Controls carry their design names as object names.
class StationListWindow : public QWidget {
  Q_OBJECT

 public:
  StationListWindow(StationSelection& selection, QWidget* owner);

  // The four lists' colours.
  void ShowListColors(const ListColors& colors);
  // The advertisement link's caption (the title's first 256 characters) and address; it is
  // placed anew for the caption.
  void ShowAd(const QString& title, const QString& address);

 Q_SIGNALS:
  // A station double-clicked. `selectedByPress`: the double click's first press selected it (and
  // stationSelected went out for it).
  void stationActivated(ListPage page, bool selectedByPress);
  // The user moved the station selection (a click, the keyboard).
  void stationSelected(ListPage page);
  void updateRequested();
  // Ctrl+D: the station that plays becomes a favourite, or stops being one.
  void favouriteRequested();
  void resetRequested();
  // The close box hid the window.
  void closedByUser();
  // The user began to choose: the pointer moved over a list or pressed in one. Once.
  void choosingStarted();
  // A file (its path) or a network address dropped on the window.
  void itemDropped(const QString& item);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void WatchForChoosing(bool on);
  void ShowListMenu(const QPoint& globalPos);
  // At `pos` in the page's station list.
  void ShowStationMenu(ListPage page, const QPoint& pos);
  void MirrorSelection();
  void ShowCategories(ListPage page);
  void ShowStations(ListPage page);
  void ShowPage(ListPage page);
  void ApplySorting(bool on);
  ChoiceList* categoryList(ListPage page) const;
  ChoiceList* stationList(ListPage page) const;

  StationSelection& selection_;
  QTabWidget* pageTabs_ = nullptr;
  std::array<ChoiceList*, 2> categoryLists_{};  // radio, television
  std::array<ChoiceList*, 2> stationLists_{};
  QLabel* nowPlayingLabel_ = nullptr;  // hidden; mirrors the name of what plays
  LinkLabel* adLink_ = nullptr;
  QMenu* listMenu_ = nullptr;
};

// Where the station list window's controls go for a client area of w x h pixels.
struct StationListLayout {
  int tabHeight;
  QRect stations;  // both station lists
  int categoryHeight;
  QRect adLink;
};
StationListLayout ComputeStationListLayout(int w, int h, int adCaptionBytes, int adLinkHeight);

}  // namespace quenvox
