#include "app/program.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "core/app_paths.h"
#include "core/file_write.h"
#include "core/wait_bounds.h"
#include "engine/engine_loader.h"
#include "online/vendor_server.h"
#include "platform/graphics.h"
#include "shell/directory_prompts.h"
#include "shell/own_station_prompts.h"
#include "shell/track_menus.h"
#include "stations/channel_extras.h"
#include "stations/list_update.h"

namespace quenvox {

std::unique_ptr<MediaEngine> CreateProgramEngine(QWidget* videoArea) {
  EngineOptions options;
  options.videoWindow = videoArea->winId();
  // For machines without a sound device or display, e.g. "null".
  options.audioOutput = qEnvironmentVariable("QUENVOX_AUDIO_OUTPUT");
  options.videoOutput = qEnvironmentVariable("QUENVOX_VIDEO_OUTPUT");
  options.hardwareGraphics = MachineDrawsInHardware();
  for (int* bound :
       {&options.networkTimeoutSeconds, &options.openTimeoutMs, &options.reconnectFirstDelayMs,
        &options.reconnectMaxDelayMs, &options.steadyPlayMs}) {
    *bound = ScaledWaitBound(*bound);  // shortened in tests only
  }
  return std::make_unique<EngineLoader>(EngineLoader::defaultModulePath(), options);
}

Program::Program(const EngineFactory& makeEngine) {
  BuildAppPaths();
  selection_ = std::make_unique<StationSelection>();
  windowRules_ = std::make_unique<WindowRules>();
  options_ = std::make_unique<OptionsController>();
  infoPages_ = std::make_unique<InfoPages>();
  mainWindow_ = new MainWindow(*windowRules_);
  engine_ = makeEngine(mainWindow_->videoArea());
  status_ = std::make_unique<PlayerStatus>(*engine_, *selection_);
  playback_ = std::make_unique<PlaybackController>(*engine_, *status_);
  navigator_ = std::make_unique<TrackNavigator>(*engine_, *playback_, *selection_);
  sleepTimer_ = std::make_unique<SleepTimer>();
  trackChooser_ = std::make_unique<TrackChooser>(*engine_);
  recorder_ = std::make_unique<Recorder>(*engine_, *selection_);
  songs_ = std::make_unique<SongHistory>(SongHistory::DefaultPath());
  finder_ = std::make_unique<StationFinder>(*selection_);
  importer_ = std::make_unique<PlaylistImporter>(*selection_);
  listUpdater_ = std::make_unique<ListUpdater>(*selection_);
  updates_ = std::make_unique<UpdateChecker>();
  presenter_ = std::make_unique<MessagePresenter>(*listUpdater_, *playback_);
  // Told from the event loop, never inside the call whose write failed (a D-Bus call, a slider).
  QObject::connect(&WriteFailures::instance(), &WriteFailures::failed, presenter_.get(),
                   [p = presenter_.get()](const QString&, WriteError error) {
                     QMetaObject::invokeMethod(
                         p, [p, error] { p->ShowWriteFailure(error); }, Qt::QueuedConnection);
                   });
  ConnectPlayback();
  ConnectSleepTimer();
  ConnectProgrammeGuide();
  ConnectTracks();
  ConnectAlarm();
  ConnectRecording();
  StartUp();
}

// The windows go first: nothing they still hold reaches the controllers or the engine.
Program::~Program() {
  mpris_.reset();
  delete mainWindow_.data();
  engine_->setEvents({});
  engine_->setTracksChangeHandler({});
}

void Program::ConnectPlayback() {
  MainWindow* w = mainWindow_;
  PlaybackController* p = playback_.get();
  PlayerStatus* s = status_.get();
  TrackNavigator* n = navigator_.get();
  engine_->setEvents({
      [s](int state) { s->OnOpenStateChange(state); },
      [s] { s->OnStatusChange(); },
      [w = QPointer<MainWindow>(w)](bool on) {
        if (w) w->ShowFullScreen(on);
      },
  });

  // The engine gets ready while the user chooses a file (connected first: the dialog is modal).
  QObject::connect(w, &MainWindow::openRequested, w, [this] { engine_->preload(); });
  QObject::connect(w, &MainWindow::openRequested, presenter_.get(),
                   &MessagePresenter::ChooseMediaFile);
  QObject::connect(w, &MainWindow::openAddressRequested, w, [this] { engine_->preload(); });
  QObject::connect(w, &MainWindow::openAddressRequested, presenter_.get(),
                   &MessagePresenter::AskMediaAddress);
  QObject::connect(presenter_.get(), &MessagePresenter::addressEntered, n,
                   &TrackNavigator::PlayTypedAddress);
  QObject::connect(w, &MainWindow::playPauseRequested, p, &PlaybackController::TogglePlayPause);
  QObject::connect(w, &MainWindow::stopRequested, p, &PlaybackController::StopPlayback);
  QObject::connect(w, &MainWindow::nextRequested, n, &TrackNavigator::NextStation);
  QObject::connect(w, &MainWindow::previousRequested, n, &TrackNavigator::PreviousStation);
  QObject::connect(w, &MainWindow::randomRequested, n, &TrackNavigator::RandomStation);
  QObject::connect(w, &MainWindow::volumeChanged, p, &PlaybackController::SetVolume);
  QObject::connect(w, &MainWindow::balanceChanged, p, &PlaybackController::SetBalancePosition);
  QObject::connect(w, &MainWindow::muteToggled, p, &PlaybackController::ToggleMute);
  QObject::connect(w, &MainWindow::seekRequested, p, &PlaybackController::SeekFromClick);
  QObject::connect(w, &MainWindow::seekToRequested, p, &PlaybackController::SeekTo);
  QObject::connect(w, &MainWindow::seekByRequested, p, &PlaybackController::SeekBy);
  QObject::connect(w, &MainWindow::fullScreenToggleRequested, p,
                   &PlaybackController::ToggleFullScreen);
  QObject::connect(w, &MainWindow::fullScreenRequested, p, &PlaybackController::EnterFullScreen);
  QObject::connect(w, &MainWindow::leaveFullScreenRequested, p,
                   &PlaybackController::LeaveFullScreen);
  QObject::connect(w, &MainWindow::fileDropped, importer_.get(), &PlaylistImporter::Open);
  QObject::connect(presenter_.get(), &MessagePresenter::playlistChosen, importer_.get(),
                   &PlaylistImporter::Open);
  QObject::connect(importer_.get(), &PlaylistImporter::mediaRequested, p,
                   &PlaybackController::PlayDroppedFile);
  QObject::connect(importer_.get(), &PlaylistImporter::stationRequested, n,
                   &TrackNavigator::PlayStation);
  QObject::connect(importer_.get(), &PlaylistImporter::finished, presenter_.get(),
                   &MessagePresenter::ShowImportOutcome);
  QObject::connect(w, &MainWindow::closingDown, p, &PlaybackController::StopAndClose);
  QObject::connect(w, &MainWindow::settingsRequested, w, [this] { ShowSettingsWindow(); });
  QObject::connect(w, &MainWindow::aboutRequested, w, [this] { ShowAboutWindow(); });
  QObject::connect(w, &MainWindow::songHistoryRequested, w, [this] { ShowSongHistoryWindow(); });
  QObject::connect(s, &PlayerStatus::nowPlayingChanged, songs_.get(),
                   [songs = songs_.get()](const QString& name, const QString& title) {
                     songs->Note(name, title);
                   });
  QObject::connect(w, &MainWindow::updateCheckRequested, updates_.get(),
                   &UpdateChecker::CheckForUpdate);
  QObject::connect(w, &MainWindow::infoPageRequested, infoPages_.get(), &InfoPages::Show);
  QObject::connect(w, &MainWindow::infoLinkClicked, infoPages_.get(), &InfoPages::OpenLink);
  QObject::connect(infoPages_.get(), &InfoPages::pageLoaded, w, &MainWindow::ShowInfoPageText);
  QObject::connect(windowRules_.get(), &WindowRules::simpleModeChanged, w,
                   &MainWindow::ShowSimpleMode);
  QObject::connect(windowRules_.get(), &WindowRules::alwaysOnTopChanged, w,
                   &MainWindow::ShowAlwaysOnTop);
  QObject::connect(windowRules_.get(), &WindowRules::snapDistanceChanged, w,
                   &MainWindow::DockAndSnap);
  QObject::connect(updates_.get(), &UpdateChecker::checked, presenter_.get(),
                   &MessagePresenter::ShowUpdateCheck);
  QObject::connect(p, &PlaybackController::fileMissing, presenter_.get(),
                   &MessagePresenter::ShowMissingFile);

  QObject::connect(p, &PlaybackController::volumeChanged, w, &MainWindow::ShowVolume);
  QObject::connect(p, &PlaybackController::balancePositionChanged, w,
                   &MainWindow::ShowBalancePosition);
  QObject::connect(p, &PlaybackController::mutedChanged, w, &MainWindow::ShowMuted);
  QObject::connect(s, &PlayerStatus::statusLineChanged, w, &MainWindow::ShowStatusLine);
  QObject::connect(s, &PlayerStatus::timeTextChanged, w, &MainWindow::ShowTime);
  QObject::connect(s, &PlayerStatus::progressRangeChanged, w, &MainWindow::ShowProgressRange);
  QObject::connect(s, &PlayerStatus::progressValueChanged, w, &MainWindow::ShowProgressValue);
  QObject::connect(s, &PlayerStatus::progressEnabledChanged, w, &MainWindow::EnableProgress);
  QObject::connect(s, &PlayerStatus::playSymbolChanged, w, &MainWindow::ShowPlaySymbol);
  QObject::connect(s, &PlayerStatus::trayTipChanged, w, &MainWindow::ShowTrayIcon);
  QObject::connect(s, &PlayerStatus::nowPlayingChanged, w, &MainWindow::ShowNowPlaying);
  QObject::connect(n, &TrackNavigator::trayTipChanged, w, &MainWindow::ShowTrayIcon);
}

// The sleep timer fades the sound out, stops playback and, when so set, ends the program. The
// user's volume (the slider, main/vol) never moves with the fade.
void Program::ConnectSleepTimer() {
  MainWindow* w = mainWindow_;
  SleepTimer* t = sleepTimer_.get();
  PlaybackController* p = playback_.get();
  QObject::connect(w, &MainWindow::sleepTimerRequested, t, [t](int minutes) {
    if (minutes > 0) {
      t->Start(minutes);
    } else {
      t->Cancel();
    }
  });
  QObject::connect(w, &MainWindow::customSleepTimerRequested, presenter_.get(),
                   &MessagePresenter::AskSleepMinutes);
  QObject::connect(presenter_.get(), &MessagePresenter::sleepMinutesEntered, t, &SleepTimer::Start);
  QObject::connect(w, &MainWindow::sleepExitToggled, w,
                   [](bool on) { Config().WriteInt(keys::kSleepExit, on ? 1 : 0); });
  w->ShowSleepExit(Config().ReadInt(keys::kSleepExit) == 1);
  QObject::connect(t, &SleepTimer::volumeShareChanged, p, &PlaybackController::SetVolumeShare);
  QObject::connect(t, &SleepTimer::remainingChanged, w, &MainWindow::ShowSleepRemaining);
  QObject::connect(t, &SleepTimer::remainingChanged, status_.get(),
                   &PlayerStatus::ShowSleepRemaining);
  QObject::connect(t, &SleepTimer::expired, w, [p, w] {
    p->StopPlayback();
    if (Config().ReadInt(keys::kSleepExit) == 1) w->Exit();
  });
}

// The menu lists the tracks of what plays and switches among them; the languages of config.ini
// choose them as each channel starts.
void Program::ConnectTracks() {
  TrackChooser* c = trackChooser_.get();
  TrackMenus* menus = &mainWindow_->trackMenus();
  engine_->setTracksChangeHandler([c] { c->OnTracksChange(); });
  QObject::connect(c, &TrackChooser::choicesChanged, menus, &TrackMenus::Show);
  QObject::connect(menus, &TrackMenus::audioTrackChosen, c, &TrackChooser::ChooseAudio);
  QObject::connect(menus, &TrackMenus::subtitleChosen, c, &TrackChooser::ChooseSubtitle);
  QObject::connect(options_.get(), &OptionsController::trackLanguagesChanged, c,
                   &TrackChooser::ApplyPreferredLanguages);
  c->ApplyPreferredLanguages();
}

void Program::ConnectAlarm() {
  alarm_ = std::make_unique<Alarm>();
  alarmRinger_ = std::make_unique<AlarmRinger>(*playback_, *status_, *navigator_, *selection_);
  MainWindow* w = mainWindow_;
  QObject::connect(w, &MainWindow::alarmRequested, w, [this] { ShowAlarmWindow(); });
  QObject::connect(alarm_.get(), &Alarm::rang, alarmRinger_.get(), &AlarmRinger::Ring);
  QObject::connect(alarmRinger_.get(), &AlarmRinger::ringing, w, &MainWindow::ShowWindows);
  alarm_->Load();
}

void Program::ShowAlarmWindow() {
  if (!alarmWindow_) {
    alarmWindow_ = new AlarmWindow(mainWindow_);
    QObject::connect(alarmWindow_, &AlarmWindow::settingsChosen, alarm_.get(), &Alarm::Store);
  }
  alarmWindow_->Open(alarm_->settings(), AlarmStationChoices(*selection_, alarm_->settings()));
}

// Ctrl+R records what plays; the status line shows for how long, the menu ticks it, and a
// recording that had to stop is told.
void Program::ConnectRecording() {
  MainWindow* w = mainWindow_;
  Recorder* r = recorder_.get();
  QObject::connect(w, &MainWindow::recordingToggleRequested, r, &Recorder::Toggle);
  QObject::connect(status_.get(), &PlayerStatus::nowPlayingChanged, r, &Recorder::OnNowPlaying);
  QObject::connect(status_.get(), &PlayerStatus::playStateChanged, r, &Recorder::OnPlayState);
  QObject::connect(r, &Recorder::activeChanged, w, &MainWindow::ShowRecording);
  QObject::connect(r, &Recorder::elapsedChanged, status_.get(),
                   &PlayerStatus::ShowRecordingElapsed);
  QObject::connect(r, &Recorder::ended, presenter_.get(), &MessagePresenter::ShowRecordingEnd);
}

void Program::ConnectStations() {
  StationListWindow* l = stationList_;
  TrackNavigator* n = navigator_.get();
  ListUpdater* updater = listUpdater_.get();
  QObject::connect(l, &StationListWindow::stationActivated, n, &TrackNavigator::OnStationActivated);
  QObject::connect(l, &StationListWindow::stationSelected, n, &TrackNavigator::OnStationSelected);
  QObject::connect(mainWindow_.data(), &MainWindow::favouriteRequested, n,
                   &TrackNavigator::TogglePlayingFavourite);
  QObject::connect(
      selection_.get(), &StationSelection::ownStationsNotSaved, presenter_.get(),
      [p = presenter_.get()](ListPage, WriteError error) { p->ShowStationsNotSaved(error); },
      Qt::QueuedConnection);
  QObject::connect(l, &StationListWindow::updateRequested, updater,
                   &ListUpdater::UpdateStationLists);
  QObject::connect(updater, &ListUpdater::listsUpdated, presenter_.get(),
                   &MessagePresenter::ShowUpdateReport);
  QObject::connect(updater, &ListUpdater::listsReset, presenter_.get(),
                   &MessagePresenter::ShowUpdateReport);
  QObject::connect(l, &StationListWindow::resetRequested, presenter_.get(),
                   &MessagePresenter::ConfirmListReset);
  auto* own = new OwnStationPrompts(*selection_, l);
  QObject::connect(l, &StationListWindow::addStationRequested, own, &OwnStationPrompts::AddStation);
  QObject::connect(l, &StationListWindow::editStationRequested, own,
                   &OwnStationPrompts::EditStation);
  QObject::connect(l, &StationListWindow::removeStationRequested, own,
                   &OwnStationPrompts::RemoveStation);
  QObject::connect(l, &StationListWindow::moveStationRequested, own,
                   &OwnStationPrompts::MoveStation);
  QObject::connect(l, &StationListWindow::exportRequested, own, &OwnStationPrompts::ExportCategory);
  QObject::connect(l, &StationListWindow::choosingStarted, l, [this] { engine_->preload(); });
  QObject::connect(l, &StationListWindow::itemDropped, importer_.get(), &PlaylistImporter::Open);
  QObject::connect(l, &StationListWindow::closedByUser, mainWindow_.data(),
                   &MainWindow::ShowStationListClosed);
  QObject::connect(ads_, &AdRotator::adChanged, l, &StationListWindow::ShowAd);
  ConnectSearch();
  ConnectDirectory();
}

void Program::ConnectSearch() {
  StationListWindow* l = stationList_;
  StationFinder* f = finder_.get();
  MainWindow* w = mainWindow_;
  QObject::connect(w, &MainWindow::searchRequested, l, [w, l] {
    if (!l->isVisible()) w->ToggleStationListWindow();
    l->FocusSearch();
  });
  QObject::connect(l, &StationListWindow::searchEdited, f, [this, f](const QString& text) {
    engine_->preload();  // the user is choosing a station
    f->Search(text);
  });
  QObject::connect(f, &StationFinder::matchesChanged, l,
                   [l, f] { l->ShowSearchResults(f->query(), f->matches(), f->matchCount()); });
  QObject::connect(l, &StationListWindow::searchResultChosen, f, &StationFinder::Choose);
  QObject::connect(f, &StationFinder::stationChosen, navigator_.get(),
                   &TrackNavigator::PlaySelectedStation);
}

// The directory window plays and keeps stations; the kept ones are checked by hand and weekly,
// and the lists show which do not work.
void Program::ConnectDirectory() {
  directory_ = std::make_unique<StationDirectory>();
  logos_ = std::make_unique<LogoCache>();
  notes_ = std::make_unique<StationNotes>(StationNotes::DefaultPath());
  keeper_ = std::make_unique<StationKeeper>(*directory_, *selection_, *notes_);
  StationListWindow* l = stationList_;
  StationKeeper* k = keeper_.get();
  QObject::connect(mainWindow_.data(), &MainWindow::directoryRequested, mainWindow_.data(),
                   [this] { ShowDirectoryWindow(); });
  QObject::connect(l, &StationListWindow::directoryRequested, l, [this] { ShowDirectoryWindow(); });
  // The logo of a directory station shows while it plays, a channel's while it connects. The
  // directory's station is noted before it starts.
  stationLogo_ = std::make_unique<StationLogo>(*logos_, ChannelExtrasFile::DefaultPath());
  StationLogo* logo = stationLogo_.get();
  QObject::connect(directory_.get(), &StationDirectory::playRequested, logo,
                   [logo](const DirectoryStation& station) {
                     logo->NoteDirectoryStation(station.name, station.favicon);
                   });
  QObject::connect(selection_.get(), &StationSelection::nowPlayingChanged, logo,
                   [logo, selection = selection_.get()](const QString& name) {
                     logo->ShowStarting(selection->playingPage(), name);
                   });
  QObject::connect(status_.get(), &PlayerStatus::playStateChanged, logo, &StationLogo::OnPlayState);
  QObject::connect(logo, &StationLogo::logoChanged, mainWindow_.data(),
                   &MainWindow::ShowStationLogo);
  listLogos_ =
      std::make_unique<ChannelListLogos>(*logos_, *selection_, ChannelExtrasFile::DefaultPath());
  ChannelListLogos* listLogos = listLogos_.get();
  QObject::connect(
      listLogos, &ChannelListLogos::logosChanged, l,
      [l](const QHash<QString, QImage>& logos) { l->ShowStationLogos(ListPage::Tv, logos); });
  QObject::connect(directory_.get(), &StationDirectory::playRequested, navigator_.get(),
                   [n = navigator_.get()](const DirectoryStation& station) {
                     n->PlayStation(ListPage::Radio, {station.name, {station.playAddress()}, {}});
                   });
  QObject::connect(l, &StationListWindow::checkStationsRequested, k,
                   [k] { k->CheckStations(true); });
  QObject::connect(k, &StationKeeper::checked, presenter_.get(), &ShowCheckReport,
                   Qt::QueuedConnection);
  QObject::connect(status_.get(), &PlayerStatus::playStateChanged, k,
                   &StationKeeper::NotePlayState);
  const auto showMarks = [l, notes = notes_.get()](ListPage page) {
    l->ShowStationMarks(page, notes->MarkTips(page));
  };
  QObject::connect(notes_.get(), &StationNotes::changed, l, showMarks);
  for (ListPage page : kListPages) showMarks(page);
  // Never at start-up itself: a while after it, and only when the check is due.
  k->StartWeeklyChecks(ScaledWaitBound(60000));
}

void Program::ShowDirectoryWindow() {
  if (!directoryWindow_) {
    directoryWindow_ = new DirectoryWindow(*directory_, *logos_, *selection_, mainWindow_);
    DirectoryWindow* d = directoryWindow_;
    QObject::connect(d, &DirectoryWindow::playRequested, directory_.get(), &StationDirectory::Play);
    QObject::connect(
        d, &DirectoryWindow::keepRequested, d,
        [d, k = keeper_.get()](const DirectoryStation& station, const QString& category) {
          d->ShowProblem(KeepOutcomeText(k->Keep(station, category), station.name, category));
        });
  }
  directoryWindow_->Open();
}

// Each option reaches whoever it concerns.
void Program::ConnectOptions() {
  OptionsController* o = options_.get();
  WindowRules* rules = windowRules_.get();
  MainWindow* w = mainWindow_;
  StationSelection* selection = selection_.get();
  QObject::connect(o, &OptionsController::skinChanged, w, &MainWindow::ApplySkin);
  QObject::connect(o, &OptionsController::snapDistanceChanged, rules,
                   &WindowRules::SetSnapDistance);
  QObject::connect(o, &OptionsController::trayIconChanged, w, [w, rules](bool shown) {
    if (shown) {
      w->ShowTrayIcon(rules->productName());
    } else {
      w->RemoveTrayIcon();
    }
  });
  QObject::connect(o, &OptionsController::trimIntervalChanged, rules,
                   &WindowRules::SetTrimInterval);
  QObject::connect(o, &OptionsController::hideSettingChanged, rules, &WindowRules::SetHideSetting);
  QObject::connect(o, &OptionsController::sortingChanged, selection, [selection](bool on) {
    selection->setSorted(on);
    selection->FillCategoryLists();
  });
  QObject::connect(o, &OptionsController::loopingChanged, navigator_.get(),
                   [n = navigator_.get()](bool on) { n->ApplyLooping(on ? 1 : 0); });
  QObject::connect(o, &OptionsController::listColorsChanged, stationList_.data(),
                   &StationListWindow::ShowListColors);
}

// A channel that starts playing is looked up in the guide its list's side file names: by the
// channel's guide id from that file, else by its name. The side file is read anew at each start
// of a channel (a few milliseconds for 50,000 channels), so that a list imported meanwhile
// counts.
void Program::ConnectProgrammeGuide() {
  guide_ = std::make_unique<ProgrammeGuideService>(ProgrammeGuideService::DefaultCacheFolder());
  ProgrammeGuideService* g = guide_.get();
  PlayerStatus* s = status_.get();
  QObject::connect(s, &PlayerStatus::nowPlayingChanged, g,
                   [g, selection = selection_.get()](const QString& name) {
                     if (name == g->channelName()) return;  // a new title of the same channel
                     // A radio station named like a channel of the guide has no programme.
                     if (name.isEmpty() || selection->playingPage() != ListPage::Tv) {
                       g->SetChannel({}, {});
                       return;
                     }
                     const ChannelExtrasFile extras(ChannelExtrasFile::DefaultPath());
                     g->SetAddress(extras.GuideAddress());
                     g->SetChannel(name, extras.Channel(name).tvgId);
                   });
  QObject::connect(g, &ProgrammeGuideService::programmeChanged, s, &PlayerStatus::ShowProgramme);
  QObject::connect(s, &PlayerStatus::statusTipChanged, mainWindow_.data(),
                   &MainWindow::ShowStatusTip);
  QObject::connect(mainWindow_.data(), &MainWindow::programmeGuideRequested, mainWindow_.data(),
                   [this] { ShowProgrammeGuideWindow(); });
}

void Program::ShowProgrammeGuideWindow() {
  if (!guideWindow_) guideWindow_ = new ProgrammeGuideWindow(*guide_, mainWindow_);
  guideWindow_->Open();
}

void Program::ShowSettingsWindow() {
  if (!settings_) settings_ = new SettingsWindow(*options_, mainWindow_);
  settings_->show();
  settings_->raise();
  settings_->activateWindow();
}

void Program::StartDesktopServices() {
  mpris_ = std::make_unique<MprisService>(*playback_, *status_, *navigator_, *selection_);
  QObject::connect(mpris_.get(), &MprisService::raiseRequested, mainWindow_.data(),
                   &MainWindow::ShowWindows);
  QObject::connect(mpris_.get(), &MprisService::quitRequested, mainWindow_.data(),
                   &MainWindow::Exit);
  mpris_->Register();  // a session without a bus is no error
  ConnectNotifications();
}

void Program::ConnectNotifications() {
  if (!SessionBusNamedHere()) return;
  notifier_ = std::make_unique<TitleNotifier>(QDBusConnection::sessionBus(), [] {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
  });
  QObject::connect(status_.get(), &PlayerStatus::nowPlayingChanged, notifier_.get(),
                   &TitleNotifier::OnNowPlaying);
}

void Program::ShowSongHistoryWindow() {
  if (!songsWindow_) {
    songsWindow_ = new SongHistoryWindow(*songs_, mainWindow_);
    QObject::connect(songsWindow_, &SongHistoryWindow::searchRequested, [](const HeardSong& song) {
      const QString pattern = Config().ReadText(keys::kSongSearch);
      OpenInBrowser(SongSearchAddress(
          pattern.isEmpty() ? QString::fromUtf16(kDefaultSongSearch) : pattern, song));
    });
  }
  songsWindow_->Open();
}

void Program::ShowAboutWindow() {
  if (!about_) about_ = new AboutWindow(mainWindow_);
  about_->Open();
}

void Program::StartUp() {
  MainWindow& w = *mainWindow_;
  const Options& options = options_->options();
  w.InitMainWindow(options.skin.isEmpty()
                       ? QString()
                       : Paths().shippedDir + QString(options.skin).replace(u'\\', u'/'));
  const ConfigStore config = Config();
  playback_->SetVolume(config.ReadInt(keys::kVol));
  stationList_ = new StationListWindow(*selection_, &w);
  stationList_->ShowListColors(options.listColors);
  selection_->setSorted(options.sorted);  // the lists fill once, below
  w.AttachStationListWindow(stationList_);
  // The advertisement timers belong to the station list window and start with it.
  ads_ = new AdRotator(stationList_);
  ConnectStations();
  ConnectOptions();
  ads_->Start();
  QCoreApplication::processEvents();
  w.ShowTime(QString());
  w.ShowStatusLine(QString());
  engine_->settings().setAutoStart(false);
  engine_->setStretchToFit(true);
  playback_->ResetSound();
  selection_->FillCategoryLists();
  navigator_->ApplyLooping(config.ReadInt(keys::kCycle));
  w.DockAndSnap();
  QCoreApplication::processEvents();
}

}  // namespace quenvox
