#include "shell/song_history_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "playback/song_history.h"

namespace quenvox {
namespace {

constexpr int kSongRole = Qt::UserRole;

QString SongLine(const HeardSong& song) {
  return song.title + QStringLiteral(" - ") + song.station;
}

}  // namespace

SongHistoryWindow::SongHistoryWindow(const SongHistory& history, QWidget* owner)
    : QWidget(owner, Qt::Window), history_(history) {
  setObjectName(QStringLiteral("听过的歌曲"));
  setWindowTitle(QStringLiteral("听过的歌曲"));
  resize(480, 360);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("过滤框"));
  filter_->setPlaceholderText(QStringLiteral("过滤"));
  filter_->setClearButtonEnabled(true);
  songs_ = new QTreeWidget(this);
  songs_->setObjectName(QStringLiteral("歌曲列表"));
  songs_->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("电台"), QStringLiteral("歌曲")});
  songs_->setRootIsDecorated(false);
  songs_->setUniformRowHeights(true);
  songs_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  songs_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(songs_);

  auto* copy = new QAction(QStringLiteral("复制"), this);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QAction::triggered, this, &SongHistoryWindow::CopyCurrent);
  songs_->addAction(copy);
  connect(filter_, &QLineEdit::textChanged, this, &SongHistoryWindow::ShowSongs);
  connect(songs_, &QWidget::customContextMenuRequested, this, &SongHistoryWindow::ShowMenu);
  connect(&history_, &SongHistory::changed, this, [this] {
    if (isVisible()) ShowSongs();
  });
}

void SongHistoryWindow::Open() {
  ShowSongs();
  show();
  raise();
  activateWindow();
}

void SongHistoryWindow::ShowSongs() {
  songs_->clear();
  const QString text = filter_->text().trimmed();
  const QList<HeardSong>& songs = history_.songs();
  QList<QTreeWidgetItem*> rows;
  for (int i = 0; i < songs.size(); ++i) {
    const HeardSong& song = songs[i];
    if (!SongMatches(song, text)) continue;
    auto* row = new QTreeWidgetItem(
        {song.time.toString(QStringLiteral("MM-dd HH:mm")), song.station, song.title});
    row->setData(0, kSongRole, i);
    rows.append(row);
  }
  songs_->addTopLevelItems(rows);
  if (!rows.isEmpty()) songs_->setCurrentItem(rows.first());
}

const HeardSong* SongHistoryWindow::CurrentSong() const {
  const QTreeWidgetItem* row = songs_->currentItem();
  if (!row) return nullptr;
  const int index = row->data(0, kSongRole).toInt();
  return index < history_.songs().size() ? &history_.songs()[index] : nullptr;
}

void SongHistoryWindow::CopyCurrent() {
  if (const HeardSong* song = CurrentSong()) QApplication::clipboard()->setText(SongLine(*song));
}

void SongHistoryWindow::ShowMenu(const QPoint& pos) {
  QTreeWidgetItem* row = songs_->itemAt(pos);
  if (!row) return;
  songs_->setCurrentItem(row);
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(QStringLiteral("复制")), &QAction::triggered, this,
          &SongHistoryWindow::CopyCurrent);
  connect(menu->addAction(QStringLiteral("网上搜索")), &QAction::triggered, this, [this] {
    if (const HeardSong* song = CurrentSong()) Q_EMIT searchRequested(*song);
  });
  menu->popup(songs_->viewport()->mapToGlobal(pos));
}

}  // namespace quenvox
