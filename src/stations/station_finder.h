#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "stations/station_search.h"
#include "stations/station_selection.h"

namespace quenvox {

// A station found by a search: where it is in the station selection, its name and its category's.
struct StationMatch {
  ListPage page = ListPage::Radio;
  int categoryRow = -1;
  int stationRow = -1;  // in the category's shown order
  QString name;
  QString category;
};

// The station search over every station of both pages and all their categories, own ones
// included: radio before television, categories and stations in the order the lists show them.
//
// The stations and their search keys are gathered when a search first needs them after the lists
// changed (categoriesChanged, or an own stations file changed) and kept until the next change;
// the own stations and the station list of a page are gathered apart, so that a station played
// (the recently played category) does not read the station list again. While a query is
// active, a change searches again at once, so the matches always point at the rows shown.
class StationFinder : public QObject {
  Q_OBJECT

 public:
  // At most this many matches are kept; matchCount() counts them all.
  static constexpr int kMostMatches = 500;

  explicit StationFinder(StationSelection& selection, QObject* parent = nullptr);
  ~StationFinder() override;

  // Searches for what the user typed; an empty query ends the search (no matches).
  void Search(const QString& query);
  const QString& query() const { return query_; }
  // The first matches, in the order described above.
  const QList<StationMatch>& matches() const { return matches_; }
  int matchCount() const { return matchCount_; }

  // Selects the match's page, category and station in the station selection (the lists show it)
  // and asks for it to play; nothing for a row that is no match.
  void Choose(int row);

 Q_SIGNALS:
  // The query or the matches changed.
  void matchesChanged();
  // A match was chosen and is the selected station of `page`.
  void stationChosen(ListPage page);

 private:
  // The stations of one page's own categories, or of its station list's.
  struct Block {
    ListPage page = ListPage::Radio;
    bool own = false;
    bool stale = true;
    std::vector<StationMatch> stations;
    std::unique_ptr<StationSearchIndex> index;
  };
  void MarkStale(ListPage page, bool ownOnly);
  void Gather(Block& block) const;

  StationSelection& selection_;
  std::array<Block, 4> blocks_;  // radio own, radio list, television own, television list
  QString query_;
  QList<StationMatch> matches_;
  int matchCount_ = 0;
};

}  // namespace quenvox
