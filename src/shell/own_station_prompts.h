#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "stations/playlist.h"

namespace quenvox {

class StationSelection;
enum class ListPage;

// The name of a new own category as the user types it; none when the question is cancelled.
std::optional<QString> AskNewCategoryName();

// The questions of the own station items of the station list's pop-up menus: the station editor,
// the confirmation of a removal, the name of a new category, the file to export to; and what was
// refused, in words. What changes is decided in stations/own_station_edit.
class OwnStationPrompts : public QObject {
  Q_OBJECT

 public:
  explicit OwnStationPrompts(StationSelection& selection, QObject* parent = nullptr);

  // The editor asks again, as entered, while what was entered is refused.
  void AddStation(ListPage page);
  void EditStation(ListPage page, const PlaylistStation& station);
  // Removes only on Yes.
  void RemoveStation(ListPage page, const PlaylistStation& station);
  // An empty category asks for the name of a new one.
  void MoveStation(ListPage page, const PlaylistStation& station, const QString& category);
  // Asks for a playlist file (M3U8, PLS or XSPF, by the filter chosen) and writes the category.
  void ExportCategory(ListPage page, int categoryRow);

 private:
  StationSelection& selection_;
};

}  // namespace quenvox
