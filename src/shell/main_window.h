#pragma once

#include <QHash>
#include <QMargins>
#include <QUrl>
#include <QWidget>
#include <array>
#include <deque>
#include <optional>

class QAction;
class QGroupBox;
class QImage;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTextBrowser;
class QToolButton;

namespace quenvox {

class TrackMenus;
class TrayIcon;
class WindowRules;

// The player window, the first window of the process: the video area, the information pages over
// it, the status line, the time, the progress slider, the transport buttons, volume and the
// button that shows and hides the docked station list window, its menu and the tray icon.
//
// A view: what the user does goes out through signals, what the player does comes in through the
// Show... operations; it holds no playback state. The window rules (close, mode, on top, snapping,
// position) decide; the window asks them and shows what they say. Controls carry their design names
// as object names (style sheets select by them).
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(WindowRules& rules);
  ~MainWindow() override;

  // The native window the engine draws video into.
  QWidget* videoArea() const { return videoArea_; }
  TrayIcon& tray() { return *tray_; }
  // The "音轨" and "字幕" submenus of the menu.
  TrackMenus& trackMenus() const { return *trackMenus_; }

  // The start-up steps of the window itself, from the window rules: drop target, title,
  // position, height, skin (a path; empty: none), display mode, always-on-top, tray icon.
  void InitMainWindow(const QString& skinPath);
  // The window that follows the main window at its right edge.
  void AttachStationListWindow(QWidget* window);

  void ApplySkin(const QString& path);
  // Adds the tray icon with the window's icon, or replaces the tip of the one shown.
  void ShowTrayIcon(const QString& tip);
  // The sleep timer's time left, empty when it does not count: shown in the tray tip, and
  // "取消定时" is offered while it counts.
  void ShowSleepRemaining(const QString& text);
  // Whether the program ends with the sleep timer, as the menu ticks it.
  void ShowSleepExit(bool on);
  // Whether a recording is under way, as the menu ticks it.
  void ShowRecording(bool on);
  void RemoveTrayIcon();
  void OnTrayAction(int code);
  // Brings the windows to the front, out of the tray if they are hidden there.
  void ShowWindows();
  void ShowMainMenu(const QPoint& globalPos);
  void ShowSimpleMode(bool on);
  void ShowAlwaysOnTop(bool on);
  // Runs on every move: the station list window follows at the right edge and the main window
  // snaps to the screen edges.
  void DockAndSnap();
  // The ">>" button: hides the station list window ("<<") or shows it again (">>").
  void ToggleStationListWindow();
  // The station list window was closed with its close box.
  void ShowStationListClosed();
  // Centres the main window on the screen (the station list follows) and saves the position.
  void RearrangeWindows();
  // Ends the program: the window's closing steps run, then it asks for the end (exitRequested).
  void Exit();

  void ShowStatusLine(const QString& line);
  // The status line's tool tip (the next programme); empty for none.
  void ShowStatusTip(const QString& tip);
  void ShowTime(const QString& text);
  void ShowProgressRange(int maximum);
  void ShowProgressValue(int value);
  void EnableProgress(bool enabled);
  // true: the play symbol; false: the pause symbol.
  void ShowPlaySymbol(bool play);
  void ShowMuted(bool muted);
  void ShowVolume(int volume);
  void ShowBalancePosition(int position);
  void ShowFullScreen(bool on);
  // The name and the stream title of what plays (both empty: nothing): the window's title
  // reads "title — name" while a title is known, and the tray tip gains a line with it.
  void ShowNowPlaying(const QString& name, const QString& title);
  // The logo of the station that plays, in the corner of the video area; a null image hides it.
  void ShowStationLogo(const QImage& logo);
  // The information page asked for last, over the video area.
  void ShowInfoPageText(const QString& html);

 Q_SIGNALS:
  void openRequested();
  void openAddressRequested();
  // Ctrl+D: the station that plays becomes a favourite, or stops being one.
  void favouriteRequested();
  // The sleep timer to count so many minutes; 0 cancels it.
  void sleepTimerRequested(int minutes);
  void customSleepTimerRequested();
  void sleepExitToggled(bool on);
  void songHistoryRequested();
  // "&G.节目单": the programmes of the channel that plays.
  void programmeGuideRequested();
  // "&A.闹钟...": the alarm window is wanted.
  void alarmRequested();
  // Start recording what plays, or stop the recording under way.
  void recordingToggleRequested();
  // Ctrl+F: the station search is wanted.
  void searchRequested();
  // The menu's station directory item, or Ctrl+B in either window.
  void directoryRequested();
  void playPauseRequested();
  void stopRequested();
  void nextRequested();
  void previousRequested();
  void randomRequested();
  void volumeChanged(int volume);
  // The balance slider's position, 0..20 with the centre at 10.
  void balanceChanged(int position);
  void muteToggled();
  // A press x pixels into the progress slider, `width` pixels wide.
  void seekRequested(int x, int width);
  // The keyboard: to a second of the item, or by seconds.
  void seekToRequested(int seconds);
  void seekByRequested(int seconds);
  void fullScreenToggleRequested();
  void fullScreenRequested();
  // Esc: full screen ends, if it is on.
  void leaveFullScreenRequested();
  // A file (its path) or a network address dropped on the window.
  void fileDropped(const QString& item);
  void settingsRequested();
  void aboutRequested();
  void updateCheckRequested();
  // An information button: the page of the vendor web server at `path` ("/ombrel/2.htm").
  void infoPageRequested(const QString& path);
  // A link of the information page shown.
  void infoLinkClicked(const QUrl& link);
  // The window's closing steps: playback must stop before the window goes.
  void closingDown();
  // The program is to end (Exit, or a close that ends it); the window's closing steps have run.
  void exitRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void CreateSleepMenu();
  void CreateRecordingItem();
  // The tray tip as last set, with the stream's title and the sleep timer's time left.
  QString TrayTip() const;
  void ConnectControls();
  void CloseDownMainWindow();
  // Sizes the window so that its frame is the design's width and `height` high.
  void SetOuterHeight(int height);
  // The window manager frames the windows after they are shown (and may change the frames
  // later): the start position, the outer size and the dock are made again once a frame is
  // known or changes.
  void FollowFrames();
  // A window's frame as the window manager has made it (the widget's own frame geometry learns a
  // new frame only with the window's next move or resize).
  QRect FrameOf(const QWidget& w) const;
  // Moves a window's frame (as FrameOf has it) to `topLeft`.
  void MoveFrameTo(QWidget& w, QPoint topLeft) const;
  void LayoutControls();
  // Makes the station list window's frame as high as the main window's (not in full screen).
  void FitStationListHeight();
  void AskStationListHeight();
  // The station list window was resized: by the user, or as asked.
  void FollowStationListSize();
  // Moves the station list window to the main window's right edge, `top` high.
  void DockStationList(int top);
  void SaveWindowPosition();
  QTextBrowser& InfoPage();
  void OpenInfoPage(const QString& path);
  // The title bar's text. Qt puts the application's name in a title bar whose title is empty, so
  // an empty title is shown as one space: the bar stays blank.
  void ShowTitle(const QString& title);
  void StepVolume(int steps);

  QWidget* videoArea_ = nullptr;
  QLabel* stationLogo_ = nullptr;     // made when a logo is first shown
  QTextBrowser* infoPage_ = nullptr;  // made when a page is first asked for
  QLabel* divider_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QLabel* timeLabel_ = nullptr;
  QSlider* progressSlider_ = nullptr;
  QGroupBox* transportGroup_ = nullptr;
  QToolButton* stopButton_ = nullptr;
  QToolButton* previousButton_ = nullptr;
  QToolButton* playPauseButton_ = nullptr;
  QToolButton* nextButton_ = nullptr;
  QToolButton* randomButton_ = nullptr;
  QLabel* volumeLabel_ = nullptr;  // a click mutes and unmutes
  QSlider* volumeSlider_ = nullptr;
  QSlider* balanceSlider_ = nullptr;  // hidden; 0..20, centre 10
  QPushButton* stationListToggle_ = nullptr;
  QToolButton* nowPlayingButton_ = nullptr;    // hides the information page
  std::array<QToolButton*, 6> infoButtons_{};  // pages 1..6 of the vendor web server
  QMenu* menu_ = nullptr;
  QAction* simpleModeAction_ = nullptr;
  QAction* alwaysOnTopAction_ = nullptr;
  QAction* cancelSleepAction_ = nullptr;
  QAction* sleepExitAction_ = nullptr;
  QAction* recordingAction_ = nullptr;
  QString sleepRemaining_;
  QString streamTitle_;  // the title the station sends, for the tray tip
  TrayIcon* tray_ = nullptr;
  TrackMenus* trackMenus_ = nullptr;
  QWidget* stationList_ = nullptr;
  WindowRules& rules_;
  QString trayTip_;  // the tray tip as last set, without the stream title
  bool closedDown_ = false;
  bool shownOnce_ = false;
  int outerHeight_ = 0;                  // the frame's height as last asked for
  QSize frameExtra_;                     // what the frame adds to the client area, as last known
  QSize listFrameExtra_;                 // the same for the station list window
  std::optional<QPoint> startPosition_;  // the frame's, until the window is first framed
  int listHeightWanted_ = 0;             // the station list window's client height
  std::deque<int> listHeightsAsked_;  // of the window system, not yet reported back, oldest first
  static constexpr size_t kListHeightsKept = 8;
  QHash<WId, QMargins> announcedFrames_;  // the window manager's latest word, by native window
};

}  // namespace quenvox
