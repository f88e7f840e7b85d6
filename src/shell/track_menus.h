#pragma once

#include <QObject>
#include <vector>

class QMenu;

namespace quenvox {

struct TrackChoices;
struct TrackEntry;

// The "音轨" and "字幕" submenus of the main menu (the video area's pop-up menu): the tracks of
// what plays, the current one ticked, and "关闭字幕". They show only while the item offers a
// choice (TrackChoices::offered). A view: a choice goes out through the signals, and the tick moves
// once the engine reports the change.
class TrackMenus : public QObject {
  Q_OBJECT

 public:
  // Adds both submenus at the end of `menu`.
  explicit TrackMenus(QMenu& menu, QObject* parent = nullptr);

  void Show(const TrackChoices& choices);

 Q_SIGNALS:
  void audioTrackChosen(int id);
  // kNoTrack: "关闭字幕".
  void subtitleChosen(int id);

 private:
  // Refills `menu` with `entries`; each one chosen emits `chosen` with its id.
  void Fill(QMenu& menu, const std::vector<TrackEntry>& entries, void (TrackMenus::*chosen)(int));

  QMenu* audioMenu_ = nullptr;
  QMenu* subtitleMenu_ = nullptr;
};

}  // namespace quenvox
