/*
 * Answers name searches from four blocks of gathered stations, one index each. Change signals only
 * mark blocks stale; Search gathers those again before it uses them, and MarkStale repeats an
 * active query at once. Choose then turns a kept match back into a selection.
 */
#include "stations/station_finder.h"

namespace quenvox {

StationFinder::StationFinder(StationSelection& selection, QObject* parent)
    : QObject(parent), selection_(selection) {
  for (size_t i = 0; i < blocks_.size(); ++i) {
    blocks_[i].page = kListPages[i / 2];
    blocks_[i].own = i % 2 == 0;
  }
  connect(&selection_, &StationSelection::categoriesChanged, this,
          [this](ListPage page) { MarkStale(page, false); });
  connect(&selection_, &StationSelection::ownStationsChanged, this,
          [this](ListPage page) { MarkStale(page, true); });
}

StationFinder::~StationFinder() = default;

void StationFinder::MarkStale(ListPage page, bool ownOnly) {
  for (Block& block : blocks_) {
    if (block.page == page && (block.own || !ownOnly)) block.stale = true;
  }
  if (!query_.isEmpty()) Search(query_);
}

void StationFinder::Gather(Block& block) const {
  const ListPage page = block.page;
  // Own categories come first in a page's rows: with three of them, the station list's first
  // category is row 3.
  const int firstRow = block.own ? 0 : selection_.ownCount(page);
  const QList<QStringList> byCategory = selection_.StationsByCategory(page, block.own);
  QStringList names;
  block.stations.clear();
  for (int i = 0; i < byCategory.size(); ++i) {
    const int categoryRow = firstRow + i;
    const QString category = selection_.categories(page).value(categoryRow);
    for (int row = 0; row < byCategory[i].size(); ++row) {
      // Stations and names grow in step, because Search uses the index's row numbers to look into
      // block.stations.
      block.stations.push_back({page, categoryRow, row, byCategory[i][row], category});
      names.append(byCategory[i][row]);
    }
  }
  block.index = std::make_unique<StationSearchIndex>(names);
  block.stale = false;
}

void StationFinder::Search(const QString& query) {
  query_ = query;
  matches_.clear();
  matchCount_ = 0;
  if (!query_.isEmpty()) {
    for (Block& block : blocks_) {
      if (block.stale) Gather(block);
      const QList<int> rows = block.index->Search(query_);
      matchCount_ += static_cast<int>(rows.size());
      for (const int row : rows) {
        // This leaves only the inner loop, so later blocks still count: 300 and 400 hits give 500
        // matches and a matchCount_ of 700.
        if (matches_.size() >= kMostMatches) break;
        matches_.append(block.stations[static_cast<size_t>(row)]);
      }
    }
  }
  Q_EMIT matchesChanged();
}

void StationFinder::Choose(int row) {
  if (row < 0 || row >= matches_.size()) return;
  const StationMatch match = matches_[row];  // the selection's signals may search again
  // The order matters: a station row has meaning only within the category selected before it.
  selection_.SwitchListPage(match.page);
  selection_.SelectCategory(match.page, match.categoryRow);
  selection_.SelectStation(match.page, match.stationRow);
  Q_EMIT stationChosen(match.page);
}

}  // namespace quenvox
