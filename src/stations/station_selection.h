#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace quenvox {

// The two station lists: radio and television.
enum class ListPage { Radio = 0, Tv = 1 };
inline constexpr ListPage kListPages[] = {ListPage::Radio, ListPage::Tv};

// data/radio.ini or data/tv.ini of the current paths.
QString ListPath(ListPage page);

// What the station list window shows and what plays: for each page the categories of its list
// file, the selected category, that category's stations and the selected station; the page in
// view; the station last started from each list; the name of what is playing.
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
  // listed. The television stations and the page in view stay as they are.
  void FillCategoryLists();
  // The stations of the page's selected category (none without a selection); none selected.
  void FillStationList(ListPage page);
  // Empties all four lists, then fills the category lists: after the list files were replaced.
  void Refill();

  // A category chosen: its stations are listed.
  void SelectCategory(ListPage page, int row);
  void SelectStation(ListPage page, int row);
  // The page in view; a page shown without a selected category selects its first one.
  void SwitchListPage(ListPage page);

  // The address of the selected station in its list file; empty when it cannot be found.
  QString StationAddress(ListPage page) const;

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

 private:
  struct List {
    QStringList categories;
    int categoryRow = -1;
    QStringList stations;
    int stationRow = -1;
    Started lastStarted;
  };
  static int Index(ListPage page) { return static_cast<int>(page); }
  void SetCategories(ListPage page, QStringList names);
  void SetStations(ListPage page, QStringList names);

  std::array<List, 2> lists_;
  ListPage page_ = ListPage::Radio;
  bool sorted_ = false;
  QString nowPlaying_;
};

}  // namespace quenvox
