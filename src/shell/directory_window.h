#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <array>

#include "core/config_store.h"
#include "online/directory_reader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace quenvox {

class LogoCache;
class StationDirectory;
class StationSelection;

// Where the directory window was last left (outer geometry); empty: over the main window.
inline constexpr ConfigKey kDirectoryLeft{u"Directory", u"Left"};
inline constexpr ConfigKey kDirectoryTop{u"Directory", u"Top"};

// The station directory window "电台目录": a search box (the cursor in it), filters for
// country, language, tag and codec, and the results by click count, more of them once scrolled to
// the end. Enter or a double click plays a result; its pop-up menu adds it to the favourites or
// an own category. Not modal; it remembers where it was.
//
// A view of the StationDirectory: typing goes to its query, its results are shown as they come.
class DirectoryWindow : public QWidget {
  Q_OBJECT

 public:
  DirectoryWindow(StationDirectory& directory, LogoCache& logos, const StationSelection& selection,
                  QWidget* owner);

  // Shows the window where it was left (the first time over its owner) with the cursor in the
  // search box; the filter lists are asked for once.
  void Open();
  // What went wrong with the last search, or what was found.
  void ShowProblem(const QString& problem);

 Q_SIGNALS:
  void playRequested(const DirectoryStation& station);
  // The station is to go to the own category (the favourites are one).
  void keepRequested(const DirectoryStation& station, const QString& category);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  DirectoryQuery CurrentQuery() const;
  void SendQuery();
  void ShowResultsFrom(int first);
  void ShowChoices(DirectoryFilter filter, const QList<DirectoryChoice>& choices);
  void ShowLogo(const QString& address, const QImage& logo);
  void ShowMenu(const QPoint& pos);
  void ShowStatus(const QString& text);
  void PlayCurrent();
  // The result of the row, of the current row; nullptr for none.
  const DirectoryStation* StationAt(int row) const;
  const DirectoryStation* CurrentStation() const;

  StationDirectory& directory_;
  LogoCache& logos_;
  const StationSelection& selection_;
  QLineEdit* searchBox_ = nullptr;
  std::array<QComboBox*, 4> filters_{};  // in kDirectoryFilters order
  QTreeWidget* results_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QMultiHash<QString, int> logoRows_;  // the rows waiting for each favicon
  bool placed_ = false;
};

}  // namespace quenvox
