#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>

#include "core/options.h"
#include "stations/playlist.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabWidget;

namespace quenvox {

class ChoiceList;
class LinkLabel;
class StationSelection;
struct StationMatch;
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
  // Ctrl+F: the cursor goes to the search box, its text selected.
  void FocusSearch();
  // The first matches of the search (of `count` in all) in place of the lists; an empty query
  // shows the lists again.
  void ShowSearchResults(const QString& query, const QList<StationMatch>& matches, int count);
  // The page's stations that do not work, by name, with the words of their mark: those rows
  // carry a warning sign and the words as their tool tip.
  void ShowStationMarks(ListPage page, const QHash<QString, QString>& tips);
  // Pictures beside the stations of the page, by name; a marked station shows its mark instead.
  void ShowStationLogos(ListPage page, const QHash<QString, QImage>& logos);

 Q_SIGNALS:
  // A station double-clicked. `selectedByPress`: the double click's first press selected it (and
  // stationSelected went out for it).
  void stationActivated(ListPage page, bool selectedByPress);
  // The user moved the station selection (a click, the keyboard).
  void stationSelected(ListPage page);
  void updateRequested();
  void resetRequested();
  // The text of the search box changed.
  void searchEdited(const QString& text);
  // Enter or a double click on a search result: the match of that row is to play.
  void searchResultChosen(int row);
  // The station pop-up menu's own station items: a new station for the page; a station of an own
  // category (as StationSelection::StationAt gives it) to edit, remove, or move to another own
  // category (empty: a new one, to be named).
  void addStationRequested(ListPage page);
  void editStationRequested(ListPage page, const PlaylistStation& station);
  void removeStationRequested(ListPage page, const PlaylistStation& station);
  void moveStationRequested(ListPage page, const PlaylistStation& station, const QString& category);
  // The category pop-up menu's export of the page's category row.
  void exportRequested(ListPage page, int categoryRow);
  // The pop-up menus' station directory item ("&B.电台目录").
  void directoryRequested();
  // The station pop-up menu's check of the stations taken from the directory.
  void checkStationsRequested();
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
  // At `pos` in the page's category list.
  void ShowCategoryMenu(ListPage page, const QPoint& pos);
  // A pop-up menu of a list, deleted once closed.
  QMenu* NewPopup(const char16_t* name);
  // Adds the list menu's items and shows the menu at `pos` in the list.
  void PopUpWithListItems(QMenu& menu, QListWidget& list, const QPoint& pos);
  // The items for an own station, in the station pop-up menu.
  void AddOwnStationItems(QMenu& menu, ListPage page, const PlaylistStation& station);
  // At `pos` in the page's station list.
  void ShowStationMenu(ListPage page, const QPoint& pos);
  void MirrorSelection();
  void ShowCategories(ListPage page);
  void ShowStations(ListPage page);
  void ShowPage(ListPage page);
  void ShowMarks(ListPage page);
  void ApplySorting(bool on);
  // Up, Down, Enter and Esc in the search box or the results; whether the key was used.
  bool HandleSearchKey(const QKeyEvent& key);
  ChoiceList* categoryList(ListPage page) const;
  ChoiceList* stationList(ListPage page) const;

  StationSelection& selection_;
  QTabWidget* pageTabs_ = nullptr;
  std::array<ChoiceList*, 2> categoryLists_{};  // radio, television
  std::array<ChoiceList*, 2> stationLists_{};
  QLabel* nowPlayingLabel_ = nullptr;  // hidden; mirrors the name of what plays
  LinkLabel* adLink_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
  ChoiceList* searchResults_ = nullptr;  // shown while a search is active
  QString shownQuery_;                   // the query searchResults_ shows the matches of
  int shownMatches_ = 0;                 // its first rows are the matches
  QMenu* listMenu_ = nullptr;
  std::array<QHash<QString, QString>, 2> markTips_;  // by page, of ShowStationMarks
  std::array<QHash<QString, QIcon>, 2> logos_;       // by page, of ShowStationLogos
};

// Where the station list window's controls go for a client area of w x h pixels.
struct StationListLayout {
  int tabHeight;
  QRect search;    // the search box, beside the page headers
  QRect results;   // the search results, over both lists
  QRect stations;  // both station lists
  int categoryHeight;
  QRect adLink;
};
StationListLayout ComputeStationListLayout(int w, int h, int adCaptionBytes, int adLinkHeight);

}  // namespace quenvox
