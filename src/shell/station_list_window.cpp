#include "shell/station_list_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>

#include "core/app_paths.h"
#include "core/name_order.h"
#include "core/text.h"
#include "core/trace.h"
#include "online/ad_rotator.h"
#include "platform/window_hints.h"
#include "shell/link_label.h"
#include "stations/own_station_edit.h"
#include "stations/station_finder.h"
#include "stations/station_selection.h"
#include "widgets/choice_list.h"
#include "widgets/config_color.h"
#include "widgets/controls.h"
#include "widgets/drop_item.h"

namespace quenvox {
namespace {

constexpr int kDesignWidth = 244;
constexpr int kDesignHeight = 385;
constexpr int kCategoryWidth = 98;
constexpr int kAdLinkHeight = 20;
// The most of an advertisement's title the link shows: already far wider than any window, and a
// title of megabytes (a broken or hostile list) would take seconds to lay out at every rotation.
constexpr qsizetype kMaxAdCaption = 256;

ChoiceList* MakeList(QWidget* parent, const char16_t* name, const QRect& geometry) {
  auto* list = MakeControl<ChoiceList>(parent, name, geometry);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  return list;
}

void SetListColors(QListWidget* list, const QColor& text, const QColor& background) {
  QPalette p = list->palette();
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Base, background);
  list->setPalette(p);
  // Under an application style sheet the viewport keeps its own palette.
  list->viewport()->setPalette(p);
}

// Selects a row without running the selection handlers (-1 clears the selection).
void SelectRow(QListWidget* list, int row) {
  const QSignalBlocker block(list);
  list->setCurrentRow(row);
  if (row < 0) list->clearSelection();
}

// Where a row of a station or category list belongs: rows sort by group first, and inside a
// group by name, or in the order they were added when the group keeps its order.
struct RowGroup {
  int group = 0;
  bool keepsOrder = false;
};

// A row of a station or category list. A sorted list orders its rows as the station selection
// orders its names, so the rows of both agree.
class NameItem : public QListWidgetItem {
 public:
  NameItem(const QString& name, RowGroup group, int index)
      : QListWidgetItem(name), group_(group), index_(index) {}
  bool operator<(const QListWidgetItem& other) const override {
    const auto& item = static_cast<const NameItem&>(other);
    if (group_.group != item.group_.group) return group_.group < item.group_.group;
    if (group_.keepsOrder) return index_ < item.index_;
    return NameLess(text(), other.text());
  }

 private:
  RowGroup group_;
  int index_;
};

template <typename GroupOf>
void ShowNames(QListWidget* list, const QStringList& names, int row, GroupOf groupOf) {
  const QSignalBlocker block(list);
  list->clear();
  for (int i = 0; i < names.size(); ++i) list->addItem(new NameItem(names[i], groupOf(i), i));
  SelectRow(list, row);
}

}  // namespace

StationListLayout ComputeStationListLayout(int w, int h, int adCaptionBytes, int adLinkHeight) {
  StationListLayout l;
  l.tabHeight = h - 20;
  l.search = QRect(kCategoryWidth, 0, w - kCategoryWidth, 20);
  l.stations = QRect(kCategoryWidth, 20, w - kCategoryWidth, h - 40);
  l.results = QRect(0, 20, w, h - 40);
  l.categoryHeight = l.tabHeight - 22;
  l.adLink = PlaceAdLink(w, h, adCaptionBytes, adLinkHeight);
  return l;
}

StationListWindow::StationListWindow(StationSelection& selection, QWidget* owner)
    : QWidget(owner, Qt::Tool), selection_(selection) {
  setObjectName(QStringLiteral("PlaylistWindow"));
  setWindowTitle(QStringLiteral("播放列表..."));
  setGeometry(50, 50, kDesignWidth, kDesignHeight);
  setAcceptDrops(true);

  pageTabs_ = MakeControl<QTabWidget>(this, u"选择夹", {0, 0, 99, 276});
  pageTabs_->setContextMenuPolicy(Qt::PreventContextMenu);
  // Both page headers stay in view in the narrow tab, without scroll arrows.
  pageTabs_->tabBar()->setUsesScrollButtons(false);
  pageTabs_->tabBar()->setExpanding(true);
  auto* radioPage = new QWidget;
  auto* tvPage = new QWidget;
  pageTabs_->addTab(radioPage, QStringLiteral("电台"));
  pageTabs_->addTab(tvPage, QStringLiteral("电视"));
  categoryLists_ = {MakeList(radioPage, u"列表框电台", {0, 0, 98, 224}),
                    MakeList(tvPage, u"列表框电视", {0, 0, 98, 226})};
  stationLists_ = {MakeList(this, u"列表框电台项目", {98, 20, 136, 256}),
                   MakeList(this, u"列表框电视项目", {98, 20, 136, 256})};
  stationLists_[1]->hide();
  searchBox_ = MakeControl<QLineEdit>(this, u"搜索组合框", {98, 0, 146, 20});
  searchBox_->setPlaceholderText(QStringLiteral("搜索 Ctrl+F"));
  // The clear button shows only over a text, so it is set up with the first one: its picture
  // loads the image readers, which the empty box never needs.
  connect(searchBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!text.isEmpty()) searchBox_->setClearButtonEnabled(true);
  });
  searchBox_->installEventFilter(this);
  searchResults_ = MakeControl<ChoiceList>(this, u"搜索结果", {0, 20, 244, 345});
  searchResults_->installEventFilter(this);
  searchResults_->hide();
  connect(searchBox_, &QLineEdit::textEdited, this, &StationListWindow::searchEdited);
  connect(searchResults_, &ChoiceList::rowDoubleClicked, this,
          [this](int row) { Q_EMIT searchResultChosen(row); });
  nowPlayingLabel_ =
      MakeControl<QLabel>(this, u"记录标题标签", {152, 0, 64, 16}, QStringLiteral("记录标题"));
  nowPlayingLabel_->hide();
  adLink_ = MakeControl<LinkLabel>(this, u"广告_超级链接框", {24, 276, 176, kAdLinkHeight},
                                   QStringLiteral("广告显示位"));
  adLink_->setAlignment(Qt::AlignCenter);
  adLink_->setContextMenuPolicy(Qt::PreventContextMenu);

  listMenu_ = new QMenu(QStringLiteral("列表(&L)"), this);
  listMenu_->setObjectName(QStringLiteral("列表菜单"));
  connect(listMenu_->addAction(QStringLiteral("&U.更新列表")), &QAction::triggered, this,
          &StationListWindow::updateRequested);
  connect(listMenu_->addAction(QStringLiteral("&R.重置列表")), &QAction::triggered, this,
          &StationListWindow::resetRequested);
  connect(listMenu_->addAction(QStringLiteral("&B.电台目录")), &QAction::triggered, this,
          &StationListWindow::directoryRequested);

  connect(pageTabs_, &QTabWidget::currentChanged, this,
          [this](int index) { selection_.SwitchListPage(static_cast<ListPage>(index)); });
  for (ListPage page : kListPages) {
    connect(categoryList(page), &QListWidget::currentRowChanged, this,
            [this, page](int row) { selection_.SelectCategory(page, row); });
    // The focus, too, moves the current row (a list focused without one makes its first row
    // current): the selection follows every move, but only the user's own choices go out.
    connect(stationList(page), &QListWidget::currentRowChanged, this,
            [this, page](int row) { selection_.SelectStation(page, row); });
    connect(stationList(page), &ChoiceList::rowChosen, this,
            [this, page] { Q_EMIT stationSelected(page); });
    connect(
        stationList(page), &ChoiceList::rowDoubleClicked, this,
        [this, page](int, bool chosenByPress) { Q_EMIT stationActivated(page, chosenByPress); });
    connect(categoryList(page), &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint& p) { ShowCategoryMenu(page, p); });
    connect(stationList(page), &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint& p) { ShowStationMenu(page, p); });
  }
  MirrorSelection();
  WatchForChoosing(true);
}

// A pointer that moves over a list, or a press in one, is the user beginning to choose. Moves are
// tracked, not only drags; a window shown under a resting pointer is no choice.
void StationListWindow::WatchForChoosing(bool on) {
  for (ListPage page : kListPages) {
    for (QListWidget* list : {categoryList(page), stationList(page)}) {
      list->viewport()->setMouseTracking(on);
      if (on) {
        list->viewport()->installEventFilter(this);
      } else {
        list->viewport()->removeEventFilter(this);
      }
    }
  }
}

void StationListWindow::MirrorSelection() {
  connect(&selection_, &StationSelection::categoriesChanged, this,
          &StationListWindow::ShowCategories);
  connect(&selection_, &StationSelection::stationsChanged, this, &StationListWindow::ShowStations);
  connect(&selection_, &StationSelection::categoryRowChanged, this,
          [this](ListPage page, int row) { SelectRow(categoryList(page), row); });
  connect(&selection_, &StationSelection::stationRowChanged, this,
          [this](ListPage page, int row) { SelectRow(stationList(page), row); });
  connect(&selection_, &StationSelection::pageChanged, this, &StationListWindow::ShowPage);
  connect(&selection_, &StationSelection::sortedChanged, this, &StationListWindow::ApplySorting);
  connect(&selection_, &StationSelection::nowPlayingChanged, nowPlayingLabel_, &QLabel::setText);
  ApplySorting(selection_.sorted());
  for (ListPage page : kListPages) {
    ShowCategories(page);
    ShowStations(page);
  }
  ShowPage(selection_.currentPage());
}

ChoiceList* StationListWindow::categoryList(ListPage page) const {
  return categoryLists_[static_cast<size_t>(page)];
}

ChoiceList* StationListWindow::stationList(ListPage page) const {
  return stationLists_[static_cast<size_t>(page)];
}

void StationListWindow::ShowListColors(const ListColors& colors) {
  const auto [listFont, listBg, menuFont, menuBg] = colors;
  for (ListPage page : kListPages) {
    SetListColors(categoryList(page), ColorFromConfig(listFont), ColorFromConfig(listBg));
    SetListColors(stationList(page), ColorFromConfig(menuFont), ColorFromConfig(menuBg));
  }
  SetListColors(searchResults_, ColorFromConfig(menuFont), ColorFromConfig(menuBg));
}

void StationListWindow::ApplySorting(bool on) {
  for (ListPage page : kListPages) {
    for (QListWidget* list : {categoryList(page), stationList(page)}) {
      const QSignalBlocker block(list);
      list->setSortingEnabled(on);
    }
  }
}

// Favourites, then recently played, then the other own categories, then the list's.
void StationListWindow::ShowCategories(ListPage page) {
  Trace(page == ListPage::Tv ? u"tv categories" : u"radio categories",
        selection_.categories(page).join(u'|'));
  const int own = selection_.ownCount(page);
  ShowNames(categoryList(page), selection_.categories(page), selection_.categoryRow(page),
            [own](int row) {
              return row < 2 ? RowGroup{row, true} : RowGroup{row < own ? 2 : 3, false};
            });
}

// The recently played stations stay newest first.
void StationListWindow::ShowStations(ListPage page) {
  const RowGroup group{0, selection_.categoryName(page) == QString::fromUtf16(kRecentCategory)};
  ShowNames(stationList(page), selection_.stations(page), selection_.stationRow(page),
            [group](int) { return group; });
  ShowMarks(page);
}

void StationListWindow::ShowStationMarks(ListPage page, const QHash<QString, QString>& tips) {
  markTips_[static_cast<int>(page)] = tips;
  ShowMarks(page);
}

void StationListWindow::ShowStationLogos(ListPage page, const QHash<QString, QImage>& logos) {
  QHash<QString, QIcon>& icons = logos_[static_cast<int>(page)];
  icons.clear();
  for (auto it = logos.begin(); it != logos.end(); ++it) {
    icons.insert(it.key(), QIcon(QPixmap::fromImage(it.value())));
  }
  ShowMarks(page);
}

void StationListWindow::ShowMarks(ListPage page) {
  const QHash<QString, QString>& tips = markTips_[static_cast<int>(page)];
  const QHash<QString, QIcon>& logos = logos_[static_cast<int>(page)];
  // The style's warning picture is looked up (in the icon themes too) only for a list that has
  // stations to warn of.
  const QIcon warning =
      tips.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning);
  QListWidget* list = stationList(page);
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    const QString tip = tips.value(item->text());
    item->setIcon(tip.isEmpty() ? logos.value(item->text()) : warning);
    item->setToolTip(tip);
  }
}

void StationListWindow::ShowPage(ListPage page) {
  const int index = static_cast<int>(page);
  {
    const QSignalBlocker block(pageTabs_);
    pageTabs_->setCurrentIndex(index);
  }
  stationList(page)->show();
  stationList(page == ListPage::Radio ? ListPage::Tv : ListPage::Radio)->hide();
}

void StationListWindow::ShowAd(const QString& title, const QString& address) {
  const QString caption = title.left(kMaxAdCaption);
  adLink_->setText(caption);
  adLink_->setAddress(address);
  Trace(u"ad", caption);
  adLink_->setGeometry(PlaceAdLink(width(), height(), TextLength(caption), kAdLinkHeight));
}

void StationListWindow::FocusSearch() {
  activateWindow();
  searchBox_->setFocus(Qt::ShortcutFocusReason);
  searchBox_->selectAll();
}

// "name — category" for each match; a last row that is no match tells what is not shown.
void StationListWindow::ShowSearchResults(const QString& query, const QList<StationMatch>& matches,
                                          int count) {
  if (searchBox_->text() != query) searchBox_->setText(query);
  // The same query searched again (the lists changed): the row in use stays where it was.
  const int row = query == shownQuery_ ? searchResults_->currentRow() : 0;
  shownQuery_ = query;
  searchResults_->setVisible(!query.isEmpty());
  searchResults_->raise();
  const QSignalBlocker block(searchResults_);
  searchResults_->clear();
  for (const StationMatch& match : matches) {
    auto* item = new QListWidgetItem(match.name + QStringLiteral(" — ") + match.category);
    item->setToolTip(
        (match.page == ListPage::Radio ? QStringLiteral("电台 — ") : QStringLiteral("电视 — ")) +
        match.category);
    searchResults_->addItem(item);
  }
  shownMatches_ = static_cast<int>(matches.size());
  if (count == 0 || count > shownMatches_) {
    auto* note = new QListWidgetItem(
        count == 0 ? QStringLiteral("没有找到电台")
                   : QStringLiteral("共 %1 个，只列出前 %2 个").arg(count).arg(shownMatches_));
    note->setFlags(Qt::NoItemFlags);
    searchResults_->addItem(note);
  }
  SelectRow(searchResults_, shownMatches_ > 0 ? std::clamp(row, 0, shownMatches_ - 1) : -1);
}

bool StationListWindow::HandleSearchKey(const QKeyEvent& key) {
  const int row = searchResults_->currentRow();
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (shownMatches_ > 0) {
        const int step = key.key() == Qt::Key_Up ? -1 : 1;
        SelectRow(searchResults_, std::clamp(row + step, 0, shownMatches_ - 1));
      }
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (row >= 0 && row < shownMatches_) Q_EMIT searchResultChosen(row);
      return true;
    case Qt::Key_Escape:
      searchBox_->clear();
      Q_EMIT searchEdited(QString());
      return true;
    default:
      return false;
  }
}

void StationListWindow::ShowListMenu(const QPoint& globalPos) {
  listMenu_->popup(globalPos);
}

// The station under the pointer, then the list's own items.
void StationListWindow::ShowStationMenu(ListPage page, const QPoint& pos) {
  ChoiceList* list = stationList(page);
  const int row = list->indexAt(pos).row();
  QMenu* menu = NewPopup(u"电台菜单");
  if (row >= 0) {
    const int categoryRow = selection_.categoryRow(page);
    const PlaylistStation station = selection_.StationAt(page, categoryRow, row);
    const bool favourite = selection_.IsFavourite(page, station.name);
    QAction* toggle =
        menu->addAction(favourite ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    toggle->setEnabled(!station.addresses.isEmpty());
    connect(toggle, &QAction::triggered, this,
            [this, page, station] { selection_.ToggleFavourite(page, station); });
    menu->addSeparator();
    if (selection_.IsOwnCategory(page, categoryRow) && !station.addresses.isEmpty()) {
      AddOwnStationItems(*menu, page, station);
    }
  }
  connect(menu->addAction(QStringLiteral("添加电台...")), &QAction::triggered, this,
          [this, page] { Q_EMIT addStationRequested(page); });
  connect(menu->addAction(QStringLiteral("检查我的电台")), &QAction::triggered, this,
          &StationListWindow::checkStationsRequested);
  PopUpWithListItems(*menu, *list, pos);
}

void StationListWindow::AddOwnStationItems(QMenu& menu, ListPage page,
                                           const PlaylistStation& station) {
  connect(menu.addAction(QStringLiteral("编辑电台...")), &QAction::triggered, this,
          [this, page, station] { Q_EMIT editStationRequested(page, station); });
  connect(menu.addAction(QStringLiteral("删除电台")), &QAction::triggered, this,
          [this, page, station] { Q_EMIT removeStationRequested(page, station); });
  QMenu* move = menu.addMenu(QStringLiteral("移到分类"));
  QStringList targets = OwnTargetCategories(selection_, page);
  targets.removeAll(station.category);
  targets.append(QString());
  for (const QString& category : targets) {
    QAction* to = move->addAction(category.isEmpty() ? QStringLiteral("新分类...") : category);
    connect(to, &QAction::triggered, this, [this, page, station, category] {
      Q_EMIT moveStationRequested(page, station, category);
    });
  }
}

// The category under the pointer, then the list's own items.
void StationListWindow::ShowCategoryMenu(ListPage page, const QPoint& pos) {
  ChoiceList* list = categoryList(page);
  const int row = list->indexAt(pos).row();
  QMenu* menu = NewPopup(u"分类菜单");
  QAction* exportItem = menu->addAction(QStringLiteral("导出..."));
  exportItem->setEnabled(row >= 0);
  connect(exportItem, &QAction::triggered, this,
          [this, page, row] { Q_EMIT exportRequested(page, row); });
  PopUpWithListItems(*menu, *list, pos);
}

QMenu* StationListWindow::NewPopup(const char16_t* name) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromUtf16(name));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  return menu;
}

void StationListWindow::PopUpWithListItems(QMenu& menu, QListWidget& list, const QPoint& pos) {
  menu.addSeparator();
  menu.addActions(listMenu_->actions());
  menu.popup(list.viewport()->mapToGlobal(pos));
}

void StationListWindow::contextMenuEvent(QContextMenuEvent* event) {
  ShowListMenu(event->globalPos());
}

bool StationListWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress && (watched == searchBox_ || watched == searchResults_) &&
      searchResults_->isVisible() && HandleSearchKey(static_cast<QKeyEvent&>(*event))) {
    return true;
  }
  if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress) {
    WatchForChoosing(false);
    Q_EMIT choosingStarted();
  }
  return QWidget::eventFilter(watched, event);
}

void StationListWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedItem(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void StationListWindow::dropEvent(QDropEvent* event) {
  const QString item = DroppedItem(event->mimeData());
  if (item.isEmpty()) return;
  event->acceptProposedAction();
  Q_EMIT itemDropped(item);
}

void StationListWindow::closeEvent(QCloseEvent* event) {
  hide();
  Q_EMIT closedByUser();
  event->ignore();
}

void StationListWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // At every showing: the window manager forgets the state of a window once it is hidden.
  const auto keepOff = [this] {
    if (QWindow* window = windowHandle()) KeepOffTaskbar(*window);
  };
  keepOff();
  QMetaObject::invokeMethod(this, keepOff, Qt::QueuedConnection);
}

void StationListWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const StationListLayout l = ComputeStationListLayout(
      width(), height(), static_cast<int>(TextLength(adLink_->text())), kAdLinkHeight);
  pageTabs_->resize(pageTabs_->width(), l.tabHeight);
  for (ListPage page : kListPages) {
    stationList(page)->setGeometry(l.stations);
    categoryList(page)->resize(categoryList(page)->width(), l.categoryHeight);
  }
  adLink_->setGeometry(l.adLink);
  searchBox_->setGeometry(l.search);
  searchResults_->setGeometry(l.results);
}

}  // namespace quenvox
