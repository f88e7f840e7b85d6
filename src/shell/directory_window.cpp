#include "shell/directory_window.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_paths.h"
#include "core/trace.h"
#include "online/logo_cache.h"
#include "online/station_directory.h"
#include "online/vendor_server.h"
#include "shell/own_station_prompts.h"
#include "stations/own_station_edit.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr int kRowRole = Qt::UserRole;
enum Column { kName, kCountry, kCodec, kVotes, kClicks, kHealth };

struct FilterLook {
  const char16_t* name;  // the control's design name
  const char16_t* any;   // the first choice, which asks for any
};
constexpr FilterLook kFilterLooks[] = {{u"下拉框_国家", u"全部国家"},
                                       {u"下拉框_语言", u"全部语言"},
                                       {u"下拉框_标签", u"全部标签"},
                                       {u"下拉框_编码", u"全部编码"}};

QString CodecText(const DirectoryStation& station) {
  QString text = station.codec;
  if (station.bitrate > 0) text += QStringLiteral(" %1k").arg(station.bitrate);
  if (station.hls) text += QStringLiteral(" HLS");
  return text.trimmed();
}

QTreeWidgetItem* NewRow(const DirectoryStation& station, int row) {
  auto* item = new QTreeWidgetItem(
      {station.name, station.countryCode, CodecText(station), QString::number(station.votes),
       QString::number(station.clickCount),
       station.lastCheckOk ? QStringLiteral("正常") : QStringLiteral("无法收听")});
  item->setData(kName, kRowRole, row);
  item->setToolTip(kName,
                   station.tags.isEmpty() ? station.name : station.name + u'\n' + station.tags);
  return item;
}

}  // namespace

DirectoryWindow::DirectoryWindow(StationDirectory& directory, LogoCache& logos,
                                 const StationSelection& selection, QWidget* owner)
    : QWidget(owner, Qt::Window), directory_(directory), logos_(logos), selection_(selection) {
  setObjectName(QStringLiteral("电台目录"));
  setWindowTitle(QStringLiteral("电台目录"));
  resize(640, 460);
  searchBox_ = new QLineEdit(this);
  searchBox_->setObjectName(QStringLiteral("编辑框_目录搜索"));
  searchBox_->setPlaceholderText(QStringLiteral("电台名称"));
  searchBox_->setClearButtonEnabled(true);
  searchBox_->installEventFilter(this);
  auto* filterRow = new QHBoxLayout;
  for (DirectoryFilter filter : kDirectoryFilters) {
    const int index = static_cast<int>(filter);
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromUtf16(kFilterLooks[index].name));
    box->addItem(QString::fromUtf16(kFilterLooks[index].any), QString());
    box->setMinimumContentsLength(8);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(box, &QComboBox::activated, this, &DirectoryWindow::SendQuery);
    filters_[index] = box;
    filterRow->addWidget(box);
  }
  results_ = new QTreeWidget(this);
  results_->setObjectName(QStringLiteral("列表_目录结果"));
  results_->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("国家"), QStringLiteral("编码"),
                             QStringLiteral("投票"), QStringLiteral("点击"),
                             QStringLiteral("状态")});
  results_->setRootIsDecorated(false);
  results_->setUniformRowHeights(true);
  results_->setIconSize({16, 16});
  results_->setContextMenuPolicy(Qt::CustomContextMenu);
  results_->installEventFilter(this);
  results_->setColumnWidth(kName, 260);
  for (int column : {kCountry, kCodec, kVotes, kClicks}) results_->setColumnWidth(column, 70);
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName(QStringLiteral("标签_目录状态"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(searchBox_);
  layout->addLayout(filterRow);
  layout->addWidget(results_);
  layout->addWidget(statusLabel_);

  connect(searchBox_, &QLineEdit::textEdited, this,
          [this] { directory_.SetQuery(CurrentQuery()); });
  connect(searchBox_, &QLineEdit::returnPressed, this, &DirectoryWindow::SendQuery);
  connect(results_, &QTreeWidget::itemDoubleClicked, this, &DirectoryWindow::PlayCurrent);
  connect(results_, &QWidget::customContextMenuRequested, this, &DirectoryWindow::ShowMenu);
  connect(results_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value > 0 && value == results_->verticalScrollBar()->maximum()) directory_.LoadMore();
  });
  connect(&directory_, &StationDirectory::resultsReplaced, this, [this] {
    results_->clear();
    logoRows_.clear();
  });
  connect(&directory_, &StationDirectory::resultsAppended, this, &DirectoryWindow::ShowResultsFrom);
  connect(&directory_, &StationDirectory::searchFailed, this, &DirectoryWindow::ShowProblem);
  connect(&directory_, &StationDirectory::searchingChanged, this, [this](bool searching) {
    if (searching) statusLabel_->setText(QStringLiteral("正在搜索..."));
  });
  connect(&directory_, &StationDirectory::choicesLoaded, this, &DirectoryWindow::ShowChoices);
  connect(&logos_, &LogoCache::logoReady, this, &DirectoryWindow::ShowLogo);
  // Ctrl+D makes the chosen result a favourite, as it does the station that plays elsewhere.
  auto* favourite = new QAction(this);
  favourite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(favourite, &QAction::triggered, this, [this] {
    if (const DirectoryStation* station = CurrentStation()) {
      Q_EMIT keepRequested(*station, QString::fromUtf16(kFavouritesCategory));
    }
  });
  addAction(favourite);
}

void DirectoryWindow::Open() {
  if (!placed_) {
    placed_ = true;
    const ConfigStore config = Config();
    if (!config.ReadText(kDirectoryLeft).isEmpty()) {
      move(config.ReadInt(kDirectoryLeft), config.ReadInt(kDirectoryTop));
    } else if (parentWidget()) {
      move(parentWidget()->frameGeometry().center() - rect().center());
    }
    // Wholly on the screen it is on (a saved place may be off a screen that is gone).
    const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      const QRect area = screen->availableGeometry();
      move(std::clamp(x(), area.left(), std::max(area.left(), area.right() - width())),
           std::clamp(y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
  }
  directory_.LoadFilters();
  show();
  raise();
  activateWindow();
  searchBox_->setFocus();
}

void DirectoryWindow::ShowProblem(const QString& problem) {
  ShowStatus(problem);
}

void DirectoryWindow::ShowStatus(const QString& text) {
  statusLabel_->setText(text);
  Trace(u"directory", text);
}

void DirectoryWindow::hideEvent(QHideEvent* event) {
  const ConfigStore config = Config();
  config.WriteInt(kDirectoryLeft, frameGeometry().left());
  config.WriteInt(kDirectoryTop, frameGeometry().top());
  QWidget::hideEvent(event);
}

DirectoryQuery DirectoryWindow::CurrentQuery() const {
  return {searchBox_->text().trimmed(), filters_[0]->currentData().toString(),
          filters_[1]->currentData().toString(), filters_[2]->currentData().toString(),
          filters_[3]->currentData().toString()};
}

void DirectoryWindow::SendQuery() {
  directory_.Search(CurrentQuery());
}

void DirectoryWindow::ShowResultsFrom(int first) {
  const QList<DirectoryStation>& stations = directory_.results();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(stations.size() - first);
  for (int row = first; row < stations.size(); ++row) {
    const DirectoryStation& station = stations[row];
    QTreeWidgetItem* item = NewRow(station, row);
    if (!station.favicon.isEmpty()) {
      const QImage logo = logos_.Logo(station.favicon);
      if (logo.isNull()) {
        logoRows_.insert(station.favicon, row);
      } else {
        item->setIcon(kName, QIcon(QPixmap::fromImage(logo)));
      }
    }
    rows.append(item);
  }
  results_->addTopLevelItems(rows);
  if (!results_->currentItem() && results_->topLevelItemCount() > 0) {
    results_->setCurrentItem(results_->topLevelItem(0));
  }
  ShowStatus(stations.isEmpty() ? QStringLiteral("没有找到电台。")
                                : QStringLiteral("找到 %1 个电台").arg(stations.size()));
}

void DirectoryWindow::ShowChoices(DirectoryFilter filter, const QList<DirectoryChoice>& choices) {
  QComboBox* box = filters_[static_cast<int>(filter)];
  const QString chosen = box->currentData().toString();
  const QSignalBlocker block(box);
  while (box->count() > 1) box->removeItem(1);
  for (const DirectoryChoice& choice : choices) box->addItem(choice.label, choice.value);
  box->setCurrentIndex(qMax(0, box->findData(chosen)));
}

void DirectoryWindow::ShowLogo(const QString& address, const QImage& logo) {
  const QIcon icon(QPixmap::fromImage(logo));
  for (int row : logoRows_.values(address)) {
    if (QTreeWidgetItem* item = results_->topLevelItem(row)) item->setIcon(kName, icon);
  }
  logoRows_.remove(address);
}

const DirectoryStation* DirectoryWindow::StationAt(int row) const {
  const QList<DirectoryStation>& stations = directory_.results();
  return row >= 0 && row < stations.size() ? &stations[row] : nullptr;
}

const DirectoryStation* DirectoryWindow::CurrentStation() const {
  const QTreeWidgetItem* item = results_->currentItem();
  return item ? StationAt(item->data(kName, kRowRole).toInt()) : nullptr;
}

void DirectoryWindow::PlayCurrent() {
  if (const DirectoryStation* station = CurrentStation()) Q_EMIT playRequested(*station);
}

void DirectoryWindow::ShowMenu(const QPoint& pos) {
  QTreeWidgetItem* item = results_->itemAt(pos);
  const DirectoryStation* found = item ? StationAt(item->data(kName, kRowRole).toInt()) : nullptr;
  if (!found) return;
  const DirectoryStation station = *found;
  results_->setCurrentItem(item);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("目录菜单"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(QStringLiteral("播放")), &QAction::triggered, this,
          [this, station] { Q_EMIT playRequested(station); });
  QAction* favourite = menu->addAction(QStringLiteral("收藏"));
  favourite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(favourite, &QAction::triggered, this, [this, station] {
    Q_EMIT keepRequested(station, QString::fromUtf16(kFavouritesCategory));
  });
  QMenu* to = menu->addMenu(QStringLiteral("添加到分类"));
  QStringList categories = OwnTargetCategories(selection_, ListPage::Radio);
  categories.removeAll(QString::fromUtf16(kFavouritesCategory));
  if (!categories.contains(QString::fromUtf16(kDefaultOwnCategory))) {
    categories.append(QString::fromUtf16(kDefaultOwnCategory));
  }
  for (const QString& category : categories) {
    connect(to->addAction(category), &QAction::triggered, this,
            [this, station, category] { Q_EMIT keepRequested(station, category); });
  }
  connect(to->addAction(QStringLiteral("新分类...")), &QAction::triggered, this, [this, station] {
    if (const std::optional<QString> category = AskNewCategoryName()) {
      Q_EMIT keepRequested(station, *category);
    }
  });
  QAction* homepage = menu->addAction(QStringLiteral("打开主页"));
  homepage->setEnabled(!station.homepage.isEmpty());
  connect(homepage, &QAction::triggered, this, [station] { OpenInBrowser(station.homepage); });
  menu->popup(results_->viewport()->mapToGlobal(pos));
}

bool DirectoryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == searchBox_ && key->key() == Qt::Key_Down && results_->topLevelItemCount() > 0) {
      results_->setFocus();
      if (!results_->currentItem()) results_->setCurrentItem(results_->topLevelItem(0));
      return true;
    }
    if (watched == results_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      PlayCurrent();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quenvox
