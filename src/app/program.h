#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "desktop/mpris.h"
#include "desktop/notifications.h"
#include "engine/media_engine.h"
#include "online/ad_rotator.h"
#include "online/info_page.h"
#include "online/logo_cache.h"
#include "online/programme_guide_service.h"
#include "online/station_directory.h"
#include "online/update_check.h"
#include "playback/alarm.h"
#include "playback/options_controller.h"
#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "playback/recorder.h"
#include "playback/sleep_timer.h"
#include "playback/song_history.h"
#include "playback/station_keeper.h"
#include "playback/station_logo.h"
#include "playback/track_choice.h"
#include "playback/track_navigation.h"
#include "playback/window_rules.h"
#include "settings/settings_window.h"
#include "shell/about_window.h"
#include "shell/alarm_window.h"
#include "shell/directory_window.h"
#include "shell/main_window.h"
#include "shell/presenter.h"
#include "shell/programme_guide_window.h"
#include "shell/song_history_window.h"
#include "shell/station_list_window.h"
#include "stations/list_update.h"
#include "stations/playlist_import.h"
#include "stations/station_finder.h"
#include "stations/station_notes.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace test {
class ProgramProbe;
}

// Makes the engine the video area plays in. The program's engine loads the libmpv module on
// first play; tests pass a scripted one.
using EngineFactory = std::function<std::unique_ptr<MediaEngine>(QWidget* videoArea)>;
std::unique_ptr<MediaEngine> CreateProgramEngine(QWidget* videoArea);

// The running player: builds the engine, the station selection, the playback controllers and
// the windows, connects them, and brings them up from config.ini in the program's start-up
// order. The main window asks for the end (exitRequested); this object deletes the windows
// first, then the engine and the controllers go.
class Program {
 public:
  explicit Program(const EngineFactory& makeEngine = CreateProgramEngine);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  MainWindow& mainWindow() const { return *mainWindow_; }
  // Opens the command line's files and addresses, and those another start hands over.
  PlaylistImporter& importer() const { return *importer_; }

  // The player's place on the desktop's session bus (media keys, player controls). Run once the
  // windows show: it costs the start nothing.
  void StartDesktopServices();

 private:
  // Tests reach the parts through it.
  friend class test::ProgramProbe;

  // Opens the settings window, or brings the open one to the front.
  void ShowSettingsWindow();
  // Opens the about window, or brings the open one to the front.
  void ShowAboutWindow();
  void ShowSongHistoryWindow();
  // Opens the station directory window, or brings the open one to the front.
  void ShowDirectoryWindow();

  void ConnectPlayback();
  void ConnectSleepTimer();
  void ConnectTracks();
  // The own TV list's programme guide: built, fed with the channel that plays, and shown.
  void ConnectProgrammeGuide();
  void ShowProgrammeGuideWindow();
  // The alarm rings with the program running, its windows hidden or not.
  void ConnectAlarm();
  // Opens the alarm window, or brings the open one to the front.
  void ShowAlarmWindow();
  void ConnectRecording();
  void ConnectStations();
  void ConnectOptions();
  void ConnectSearch();
  // A new title shows on the desktop while the windows are out of view.
  void ConnectNotifications();
  void ConnectDirectory();
  void StartUp();

  std::unique_ptr<StationSelection> selection_;
  std::unique_ptr<WindowRules> windowRules_;
  std::unique_ptr<OptionsController> options_;
  std::unique_ptr<InfoPages> infoPages_;
  QPointer<MainWindow> mainWindow_;
  QPointer<StationListWindow> stationList_;
  QPointer<SettingsWindow> settings_;
  QPointer<AboutWindow> about_;
  QPointer<SongHistoryWindow> songsWindow_;
  QPointer<AdRotator> ads_;  // a child of the station list window
  std::unique_ptr<MediaEngine> engine_;
  std::unique_ptr<PlayerStatus> status_;
  std::unique_ptr<PlaybackController> playback_;
  std::unique_ptr<TrackNavigator> navigator_;
  std::unique_ptr<SleepTimer> sleepTimer_;
  std::unique_ptr<TrackChooser> trackChooser_;
  std::unique_ptr<Alarm> alarm_;
  std::unique_ptr<AlarmRinger> alarmRinger_;
  QPointer<AlarmWindow> alarmWindow_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<SongHistory> songs_;
  std::unique_ptr<StationFinder> finder_;
  std::unique_ptr<PlaylistImporter> importer_;
  std::unique_ptr<ListUpdater> listUpdater_;
  std::unique_ptr<MprisService> mpris_;
  std::unique_ptr<ProgrammeGuideService> guide_;
  QPointer<ProgrammeGuideWindow> guideWindow_;
  std::unique_ptr<TitleNotifier> notifier_;
  std::unique_ptr<UpdateChecker> updates_;
  // The station directory and the stations kept from it.
  std::unique_ptr<StationDirectory> directory_;
  std::unique_ptr<LogoCache> logos_;
  std::unique_ptr<StationNotes> notes_;
  std::unique_ptr<StationKeeper> keeper_;
  std::unique_ptr<StationLogo> stationLogo_;
  std::unique_ptr<ChannelListLogos> listLogos_;
  QPointer<DirectoryWindow> directoryWindow_;
  std::unique_ptr<MessagePresenter> presenter_;  // uses the controllers: goes first
};

}  // namespace quenvox
