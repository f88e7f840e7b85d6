#pragma once

#include <QWidget>

class QLineEdit;
class QTreeWidget;

namespace quenvox {

class SongHistory;
struct HeardSong;

// "听过的歌曲": the songs heard, newest first, with a filter box. A row can be copied (Ctrl+C or
// its menu) and looked up on the web.
class SongHistoryWindow : public QWidget {
  Q_OBJECT

 public:
  SongHistoryWindow(const SongHistory& history, QWidget* owner);

  // Shows the window in front with the songs as they are now.
  void Open();

 Q_SIGNALS:
  void searchRequested(const HeardSong& song);

 private:
  void ShowSongs();
  void ShowMenu(const QPoint& pos);
  void CopyCurrent();
  // The song of the current row; nullptr without one.
  const HeardSong* CurrentSong() const;

  const SongHistory& history_;
  QLineEdit* filter_ = nullptr;
  QTreeWidget* songs_ = nullptr;
};

}  // namespace quenvox
