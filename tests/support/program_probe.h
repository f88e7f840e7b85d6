#pragma once

#include "app/program.h"

namespace quenvox::test {

// The parts of a running program, for tests and benchmarks that drive the whole player.
class ProgramProbe {
 public:
  explicit ProgramProbe(Program& program) : p_(program) {}

  MainWindow& mainWindow() const { return *p_.mainWindow_; }
  StationListWindow& stationListWindow() const { return *p_.stationList_; }
  WindowRules& windowRules() const { return *p_.windowRules_; }
  StationSelection& selection() const { return *p_.selection_; }
  PlayerStatus& status() const { return *p_.status_; }
  MediaEngine& engine() const { return *p_.engine_; }
  PlaybackController& playback() const { return *p_.playback_; }
  TrackNavigator& navigator() const { return *p_.navigator_; }
  StationFinder& finder() const { return *p_.finder_; }
  ListUpdater& listUpdater() const { return *p_.listUpdater_; }
  AdRotator& adRotator() const { return *p_.ads_; }
  UpdateChecker& updateChecker() const { return *p_.updates_; }
  // The settings and about windows while they are open, else null.
  SettingsWindow* settingsWindow() const { return p_.settings_; }
  AboutWindow* aboutWindow() const { return p_.about_; }

 private:
  Program& p_;
};

}  // namespace quenvox::test
