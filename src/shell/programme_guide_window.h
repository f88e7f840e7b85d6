#pragma once

#include <QWidget>

class QTreeWidget;

namespace quenvox {

class ProgrammeGuideService;

// "节目单": the programmes of the channel that plays, today's and tomorrow's in local time, the
// one on now marked and in view. It follows the guide while it is open.
class ProgrammeGuideWindow : public QWidget {
  Q_OBJECT

 public:
  ProgrammeGuideWindow(const ProgrammeGuideService& guide, QWidget* owner);

  // Shows the window in front with the programmes as they are now.
  void Open();

 private:
  void ShowProgrammes();

  const ProgrammeGuideService& guide_;
  QTreeWidget* programmes_ = nullptr;
};

}  // namespace quenvox
