/*
 * Shows the categories of the radio and television lists in two tabs with the stations of the
 * chosen category beside them, and hands stations to the owner's navigator to play. A new category
 * row makes FillStationList read the list file again; a new station row reaches OnStationSelected,
 * which plays it if the settings say so. Code that fills or clears a list blocks its signals, so
 * that filling never counts as a choice and the caller must start any follow-up itself.
 */
#include "stations/station_list_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include "core/app.h"
#include "core/text.h"
#include "playback/track_navigation.h"
#include "shell/main_window.h"
#include "stations/list_update.h"
#include "stations/station_list.h"

namespace quenvox {
namespace {

constexpr int kDesignWidth = 244;
constexpr int kDesignHeight = 385;
constexpr int kCategoryWidth = 98;
constexpr int kAdLinkHeight = 20;

QListWidget* MakeList(QWidget* parent, const char16_t* name, const QRect& geometry) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromUtf16(name));
  list->setGeometry(geometry);
  // With this policy a list emits customContextMenuRequested instead of letting the event reach
  // the window's contextMenuEvent.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  return list;
}

// A null colour leaves that part of the palette as it is.
void SetListColors(QListWidget* list, const QColor* text, const QColor* background) {
  QPalette p = list->palette();
  if (text) p.setColor(QPalette::Text, *text);
  if (background) p.setColor(QPalette::Base, *background);
  list->setPalette(p);
  // Under an application style sheet the viewport keeps its own palette.
  list->viewport()->setPalette(p);
}

}  // namespace

// Red is in the lowest byte and blue in the third: 255 is pure red, 16711680 pure blue. Bits above
// the third byte are dropped, so -1 gives white.
QColor ColorFromConfig(qint64 value) {
  const auto v = static_cast<quint32>(value);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The station list takes what is right of the category column, and the link is centred at the
// bottom with six pixels for each caption byte. At 244 by 385 with 10 bytes and a link height of
// 20, the stations get 146 by 345 at (98, 20), the tab is 365 high, the category list 343, and the
// link is 60 wide at (92, 365).
StationListLayout ComputeStationListLayout(int w, int h, int adCaptionBytes, int adLinkHeight) {
  StationListLayout l;
  l.tabHeight = h - 20;
  l.stations = QRect(kCategoryWidth, 20, w - kCategoryWidth, h - 40);
  l.categoryHeight = l.tabHeight - 22;
  const int adWidth = adCaptionBytes * 6;
  l.adLink = QRect(static_cast<int>(TruncToInt(w / 2.0 - adWidth / 2.0)), h - adLinkHeight, adWidth,
                   adLinkHeight);
  return l;
}

StationListWindow::StationListWindow(MainWindow& owner)
    : QWidget(&owner, Qt::Window), owner_(owner) {
  setObjectName(QStringLiteral("PlaylistWindow"));
  setWindowTitle(QStringLiteral("播放列表..."));
  setGeometry(50, 50, kDesignWidth, kDesignHeight);

  选择夹 = new QTabWidget(this);
  选择夹->setObjectName(QStringLiteral("选择夹"));
  选择夹->setGeometry(0, 0, 99, 276);
  选择夹->setContextMenuPolicy(Qt::PreventContextMenu);
  // Both page headers stay in view in the narrow tab, without scroll arrows.
  选择夹->tabBar()->setUsesScrollButtons(false);
  选择夹->tabBar()->setExpanding(true);
  auto* radioPage = new QWidget;
  auto* tvPage = new QWidget;
  选择夹->addTab(radioPage, QStringLiteral("电台"));
  选择夹->addTab(tvPage, QStringLiteral("电视"));
  列表框电台 = MakeList(radioPage, u"列表框电台", {0, 0, 98, 224});
  列表框电视 = MakeList(tvPage, u"列表框电视", {0, 0, 98, 226});
  // The station lists are children of the window, not of the tab pages, so the tab widget does not
  // switch them; SwitchListPage has to show one and hide the other.
  列表框电台项目 = MakeList(this, u"列表框电台项目", {98, 20, 136, 256});
  列表框电视项目 = MakeList(this, u"列表框电视项目", {98, 20, 136, 256});
  列表框电视项目->hide();
  搜索组合框 = new QComboBox(this);
  搜索组合框->setObjectName(QStringLiteral("搜索组合框"));
  搜索组合框->setEditable(true);
  搜索组合框->setGeometry(0, 0, 152, 20);
  搜索组合框->hide();
  记录标题标签 = new QLabel(QStringLiteral("记录标题"), this);
  记录标题标签->setObjectName(QStringLiteral("记录标题标签"));
  记录标题标签->setGeometry(152, 0, 64, 16);
  记录标题标签->hide();
  广告_超级链接框 = new QLabel(QStringLiteral("广告显示位"), this);
  广告_超级链接框->setObjectName(QStringLiteral("广告_超级链接框"));
  广告_超级链接框->setGeometry(24, 276, 176, kAdLinkHeight);
  广告_超级链接框->setAlignment(Qt::AlignCenter);
  广告_超级链接框->setContextMenuPolicy(Qt::PreventContextMenu);

  列表菜单 = new QMenu(QStringLiteral("列表(&L)"), this);
  列表菜单->setObjectName(QStringLiteral("列表菜单"));
  updateItem = 列表菜单->addAction(QStringLiteral("&U.更新列表"));
  resetItem = 列表菜单->addAction(QStringLiteral("&R.重置列表"));
  connect(updateItem, &QAction::triggered, this, [this] { UpdateStationLists(*this); });
  connect(resetItem, &QAction::triggered, this, [this] { ResetStationLists(*this); });

  // Connected only now because adding the first tab already emits currentChanged, at a time when
  // the lists SwitchListPage uses do not exist yet.
  connect(选择夹, &QTabWidget::currentChanged, this, &StationListWindow::SwitchListPage);
  for (ListPage page : {ListPage::Radio, ListPage::Tv}) {
    connect(categoryList(page), &QListWidget::currentRowChanged, this,
            [this, page] { FillStationList(page); });
    connect(stationList(page), &QListWidget::currentRowChanged, this,
            [this, page] { OnStationSelected(page); });
    connect(stationList(page), &QListWidget::itemDoubleClicked, this,
            [this, page] { owner_.navigator().PlaySelectedStation(page); });
    for (QListWidget* list : {categoryList(page), stationList(page)}) {
      // A scroll area reports this point in its viewport's coordinates, so the viewport, not the
      // list, has to map it.
      connect(list, &QWidget::customContextMenuRequested, this,
              [this, list](const QPoint& p) { ShowListMenu(list->viewport()->mapToGlobal(p)); });
    }
  }
  InitStationListWindow();
}

QListWidget* StationListWindow::categoryList(ListPage page) const {
  return page == ListPage::Radio ? 列表框电台 : 列表框电视;
}

QListWidget* StationListWindow::stationList(ListPage page) const {
  return page == ListPage::Radio ? 列表框电台项目 : 列表框电视项目;
}

QString StationListWindow::listPath(ListPage page) const {
  return page == ListPage::Radio ? App().paths.radioListPath : App().paths.tvListPath;
}

ListPage StationListWindow::currentPage() const {
  return 选择夹->currentIndex() == 0 ? ListPage::Radio : ListPage::Tv;
}

void StationListWindow::InitStationListWindow() {
  // The lists are still empty when the constructor calls this, so both start at -1.
  lastRadioIndex = 列表框电台项目->currentRow();
  lastTvIndex = 列表框电视项目->currentRow();
  ApplyListColors();
  // With any other value the lists stay empty here. Sorting is turned on before the filling, and
  // rows then follow the names' order, so a row number is no position in the file.
  if (Config().ReadInt(keys::kListRead) == 1) {
    for (QListWidget* list : {列表框电台, 列表框电视, 列表框电台项目, 列表框电视项目}) {
      list->setSortingEnabled(true);
    }
    FillCategoryLists();
  }
}

void StationListWindow::ApplyListColors() {
  const ConfigStore config = Config();
  // A colour that was never set keeps the list readable: dark text on a light background.
  const auto color = [&config](ConfigKey key, Qt::GlobalColor unset) {
    // Read as text first, because a colour never set must be told apart from a stored 0, which is
    // black.
    const QString text = config.ReadText(key);
    return text.isEmpty() ? QColor(unset) : ColorFromConfig(TruncToInt(ToNumber(text)));
  };
  const QColor listFont = color(keys::kListFont, Qt::black);
  const QColor menuFont = color(keys::kMenuFont, Qt::black);
  const QColor listBg = color(keys::kListBg, Qt::white);
  const QColor menuBg = color(keys::kMenuBg, Qt::white);
  for (ListPage page : {ListPage::Radio, ListPage::Tv}) {
    SetListColors(categoryList(page), &listFont, &listBg);
    SetListColors(stationList(page), &menuFont, &menuBg);
  }
}

// Selects without emitting currentRowChanged, so a caller that selects a category must call
// FillStationList itself. A negative row means none and also removes the highlight.
void StationListWindow::SelectRow(QListWidget* list, int row) {
  const QSignalBlocker block(list);
  list->setCurrentRow(row);
  if (row < 0) list->clearSelection();
}

void StationListWindow::ClearLists() {
  for (QListWidget* list : {列表框电台, 列表框电视, 列表框电台项目, 列表框电视项目}) {
    // Unblocked, clearing a category list could change its current row and make FillStationList
    // read the file in the middle of the clearing.
    const QSignalBlocker block(list);
    list->clear();
  }
}

void StationListWindow::FillCategoryLists() {
  for (ListPage page : {ListPage::Radio, ListPage::Tv}) {
    const NameList sections = ListSections(listPath(page), QString::fromUtf16(kListPassword));
    QListWidget* list = categoryList(page);
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(sections.names);
  }
  // Only the radio page gets a category now; the television page gets its first one when
  // SwitchListPage shows it without a current row.
  if (列表框电台->count() > 0) SelectRow(列表框电台, 0);
  FillStationList(ListPage::Radio);
}

void StationListWindow::FillStationList(ListPage page) {
  QListWidget* stations = stationList(page);
  const QSignalBlocker block(stations);
  stations->clear();
  const QListWidgetItem* category = categoryList(page)->currentItem();
  // Without a current category the empty name is looked up, which matches only a line "[]";
  // otherwise the station list stays empty.
  const NameList keys = ListKeys(listPath(page), QString::fromUtf16(kListPassword),
                                 category ? category->text() : QString());
  stations->addItems(keys.names);
  // No row is left current, so that choosing row 0 next is still a change and reaches
  // OnStationSelected.
  stations->setCurrentRow(-1);
}

void StationListWindow::SwitchListPage(int index) {
  const ListPage page = index == 0 ? ListPage::Radio : ListPage::Tv;
  stationList(page)->show();
  stationList(page == ListPage::Radio ? ListPage::Tv : ListPage::Radio)->hide();
  QListWidget* categories = categoryList(page);
  // A category chosen earlier is kept when the user comes back to the page. SelectRow emits
  // nothing, hence the explicit fill.
  if (categories->currentRow() < 0 && categories->count() > 0) {
    SelectRow(categories, 0);
    FillStationList(page);
  }
}

void StationListWindow::OnStationSelected(ListPage page) {
  // With any other setting a station plays only on a double click, which is connected separately.
  if (Config().ReadInt(keys::kPlayer) == 1) owner_.navigator().PlaySelectedStation(page);
}

void StationListWindow::ShowListMenu(const QPoint& globalPos) {
  列表菜单->popup(globalPos);
}

void StationListWindow::contextMenuEvent(QContextMenuEvent* event) {
  ShowListMenu(event->globalPos());
}

// Closing only hides the window, so its lists and selection survive. Ignoring the event keeps Qt
// from carrying out the close itself.
void StationListWindow::closeEvent(QCloseEvent* event) {
  hide();
  owner_.按钮->setText(QStringLiteral("<"));
  event->ignore();
}

void StationListWindow::resizeEvent(QResizeEvent* event) {
  // Qt holds back the resize event of a hidden widget until it is shown, so the constructor's
  // setGeometry does not bring control here before the children exist.
  QWidget::resizeEvent(event);
  const StationListLayout l = ComputeStationListLayout(
      width(), height(), static_cast<int>(TextLength(广告_超级链接框->text())), kAdLinkHeight);
  // Only the height follows the window; the width set in the constructor stays, as it does for the
  // category lists below.
  选择夹->resize(选择夹->width(), l.tabHeight);
  列表框电台项目->setGeometry(l.stations);
  列表框电视项目->setGeometry(l.stations);
  列表框电台->resize(列表框电台->width(), l.categoryHeight);
  列表框电视->resize(列表框电视->width(), l.categoryHeight);
  广告_超级链接框->setGeometry(l.adLink);
}

}  // namespace quenvox
