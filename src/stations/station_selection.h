#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "core/file_write.h"
#include "stations/own_stations.h"

namespace quenvox {

// The two station lists: radio and television.
enum class ListPage { Radio = 0, Tv = 1 };
inline constexpr ListPage kListPages[] = {ListPage::Radio, ListPage::Tv};

// data/radio.ini or data/tv.ini of the current paths.
QString ListPath(ListPage page);
// The user's own stations of the page beside it: data/myradio.ini or data/mytv.ini.
QString OwnListPath(ListPage page);

// What the station list window shows and what plays: for each page the categories of its own
// stations file, then those of its station list; the selected category, that category's stations
// and the selected station; the page in view; the station last started from each list; the name
// of what is playing.
//
// The own categories come first: favourites ("收藏"), recently played ("最近收听"), then the
// others of the own file in file order. The own files are read when the lists are filled and
// written (atomically) whenever they change here; list update and reset never touch them.
//
// Every change is announced by a signal; a view mirrors them without running its own selection
// handlers. A row of -1 means no selection. With sorting on, names are kept in the order of
// NameLess (Chinese by pinyin), and rows count in that order.
class StationSelection : public QObject {
  Q_OBJECT

 public:
  explicit StationSelection(QObject* parent = nullptr);

  const QStringList& categories(ListPage page) const { return lists_[Index(page)].categories; }
  const QStringList& stations(ListPage page) const { return lists_[Index(page)].stations; }
  int categoryRow(ListPage page) const { return lists_[Index(page)].categoryRow; }
  int stationRow(ListPage page) const { return lists_[Index(page)].stationRow; }
  // The names of the selected category and station; empty without a selection.
  QString categoryName(ListPage page) const;
  // Whether the category of that row comes from the page's own stations file.
  bool IsOwnCategory(ListPage page, int row) const { return row >= 0 && row < ownCount(page); }
  int ownCount(ListPage page) const { return lists_[Index(page)].ownCount; }
  QString stationName(ListPage page) const;
  ListPage currentPage() const { return page_; }
  bool sorted() const { return sorted_; }

  // The station last started from each list, by its category and row; none (row -1) before the
  // first. Refilling a list leaves it as it is.
  struct Started {
    QString category;
    int row = -1;
  };
  const Started& lastStarted(ListPage page) const { return lists_[Index(page)].lastStarted; }
  // Marks the selected station as the one last started from its list.
  void MarkStarted(ListPage page);
  // Whether the selected station is the one last started from its list.
  bool IsLastStarted(ListPage page) const;

  // The name of the station or file playing, as the now-playing line shows it.
  const QString& nowPlaying() const { return nowPlaying_; }
  void setNowPlaying(const QString& name);

  // Takes effect at the next fill.
  void setSorted(bool on);

  // Both category lists from their files; the first radio category is selected and its stations
  // listed. The first category is the favourites when there are any, else the first of the
  // station list. The television stations and the page in view stay as they are.
  void FillCategoryLists();
  // The stations of the page's selected category (none without a selection); none selected.
  void FillStationList(ListPage page);
  // Empties all four lists, then fills the category lists: after the list files were replaced.
  void Refill();

  // A category chosen: its stations are listed.
  void SelectCategory(ListPage page, int row);
  void SelectStation(ListPage page, int row);
  // The page in view; a page shown without a selected category selects its first one (as
  // FillCategoryLists does).
  void SwitchListPage(ListPage page);

  // The address of the selected station in its list file; empty when it cannot be found.
  QString StationAddress(ListPage page) const;
  // The selected station with every address it has, in the order to try them; no addresses
  // when it cannot be found.
  PlaylistStation SelectedStation(ListPage page) const;
  // A station of the page's category row (the category's name, the station's first address);
  // no addresses when it cannot be found.
  PlaylistStation StationAt(ListPage page, int categoryRow, int stationRow) const;

  // The station names of every own category (rows 0 to ownCount - 1), or of every category of
  // the station list (the rows after them), each in the order it lists them when selected. The
  // station list file is read once.
  QList<QStringList> StationsByCategory(ListPage page, bool own) const;

  // The page's own stations file as last read or written.
  const OwnStations& ownStations(ListPage page) const { return own_[Index(page)]; }

  // A station started from the page: it goes first in the recently played category.
  void NoteStarted(ListPage page, const PlaylistStation& station);
  // The station that plays, as NoteStarted was last given it; no addresses before the first.
  const PlaylistStation& playing() const { return playing_; }
  ListPage playingPage() const { return playingPage_; }
  bool IsFavourite(ListPage page, const QString& name) const;
  // Adds the station to the page's favourites, or removes it when it is one. Returns whether it
  // is a favourite now (as it was, when the file could not be written).
  bool ToggleFavourite(ListPage page, const PlaylistStation& station);
  // Changes the page's own stations file: `change` edits a copy, which is written and then
  // shown. Returns false, leaving the file and the lists as they were, when it cannot be written.
  bool ChangeOwnStations(ListPage page, const std::function<void(OwnStations&)>& change);
  // Counts the changes of the page's own stations (reads and writes): a copy taken at one count
  // is still what the file holds while the count stays.
  int ownRevision(ListPage page) const { return lists_[Index(page)].ownRevision; }
  // Writes `own`, encoded as `bytes` (own.Encode(), made elsewhere), as the page's own stations
  // file and shows it; returns false, leaving the file and the lists as they were, when it cannot
  // be written.
  bool StoreOwnStations(ListPage page, OwnStations own, const QByteArray& bytes);

 Q_SIGNALS:
  // The category names and the selected category changed together.
  void categoriesChanged(ListPage page);
  // The station names changed; no station is selected.
  void stationsChanged(ListPage page);
  void categoryRowChanged(ListPage page, int row);
  void stationRowChanged(ListPage page, int row);
  void pageChanged(ListPage page);
  void sortedChanged(bool on);
  void nowPlayingChanged(const QString& name);
  // The page's own stations file changed here (and was written).
  void ownStationsChanged(ListPage page);
  // The page's own stations file could not be written: it and the lists are as they were.
  void ownStationsNotSaved(ListPage page, WriteError error);

 private:
  struct List {
    QStringList categories;
    int categoryRow = -1;
    QStringList stations;
    int stationRow = -1;
    Started lastStarted;
    int ownCount = 0;  // the first categories, from the own stations file
    int ownRevision = 0;
  };
  static int Index(ListPage page) { return static_cast<int>(page); }
  void SetCategories(ListPage page, QStringList names);
  void SetStations(ListPage page, QStringList names);
  void ReadOwnStations(ListPage page);
  int FirstCategoryRow(ListPage page) const;
  // The category names of the own file and the list file, in the order shown.
  QStringList CategoryNames(ListPage page);
  QStringList StationNames(ListPage page, int categoryRow) const;
  // Shows the own categories anew after the own file changed, keeping the selected category.
  // The recently played stations in view are left as they are until it is selected again.
  void ShowOwnChange(ListPage page);

  std::array<List, 2> lists_;
  std::array<OwnStations, 2> own_;
  std::array<QByteArray, 2> ownBytes_;  // own_ as the file holds it: a change is told by them
  PlaylistStation playing_;
  ListPage playingPage_ = ListPage::Radio;
  ListPage page_ = ListPage::Radio;
  bool sorted_ = false;
  QString nowPlaying_;
};

}  // namespace quenvox
