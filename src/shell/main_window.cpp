#include "shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTextBrowser>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/window_hints.h"
#include "playback/window_rules.h"
#include "shell/docking.h"
#include "shell/main_layout.h"
#include "shell/skin.h"
#include "shell/track_menus.h"
#include "shell/tray.h"
#include "widgets/controls.h"
#include "widgets/drop_item.h"
#include "widgets/picture_controls.h"

// The icons live in the static library, where nothing else would pull them in.
static void InitIconResources() {
  Q_INIT_RESOURCE(quenvox);
}

namespace quenvox {
namespace {

constexpr int kOuterWidth = 384;
constexpr int kStartHeight = 320;
constexpr int kFullModeHeight = 280;
constexpr int kSimpleModeHeight = 142;

constexpr int kVolumeStep = 5;  // per key press or wheel notch
constexpr int kSeekStepSeconds = 5;

// The event as a mouse event when it is of type `type` (a mouse type), else null: only a mouse
// event may be cast to one.
const QMouseEvent* MouseEventOf(const QEvent* event, QEvent::Type type) {
  return event->type() == type ? static_cast<const QMouseEvent*>(event) : nullptr;
}

// Sets or clears a window flag. A shown window keeps its native window, mapped and framed: the
// window manager learns the change from the window's hints and state. setWindowFlag() would hide
// it (and make a new native window for some flags), which the manager frames anew, and the places
// Qt learns meanwhile are the manager's steps in between. A hidden window takes the change before
// it is mapped: the window system makes a new native window for some flags as it maps one.
void ChangeWindowFlag(QWidget& w, Qt::WindowType flag, bool on) {
  if (!w.isVisible()) {
    w.setWindowFlag(flag, on);
    return;
  }
  Qt::WindowFlags flags = w.windowFlags();
  flags.setFlag(flag, on);
  w.overrideWindowFlags(flags);
  w.windowHandle()->setFlags(flags);
}

}  // namespace

MainWindow::MainWindow(WindowRules& rules) : rules_(rules) {
  InitIconResources();
  setObjectName(QStringLiteral("MainWindow"));
  // The window itself holds the keyboard until a slider is clicked or tabbed to.
  setFocusPolicy(Qt::StrongFocus);
  setWindowTitle(QStringLiteral("Quenvox"));
  setWindowIcon(Picture(u"quenvox"));
  CreateControls();
  CreateMenu();
  tray_ = new TrayIcon(this);
  ConnectControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
  videoArea_ = MakeControl<QWidget>(this, u"播放器", {0, 24, 373, 198});
  // mpv draws into the video area's own native window.
  videoArea_->setAttribute(Qt::WA_NativeWindow);
  videoArea_->setAutoFillBackground(true);
  QPalette black = videoArea_->palette();
  black.setColor(QPalette::Window, Qt::black);
  videoArea_->setPalette(black);
  divider_ = MakeControl<QLabel>(this, u"分割线标签", {0, 229, 376, 1});
  divider_->setFrameShape(QFrame::HLine);
  statusLabel_ = MakeControl<QLabel>(this, u"标签_状态", {0, 226, 304, 16});
  statusLabel_->setTextFormat(Qt::PlainText);
  timeLabel_ = MakeControl<QLabel>(this, u"标签_时间", {328, 226, 48, 16});
  timeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progressSlider_ = Slider(this, u"进度滑块条", {0, 242, 368, 24}, 100, 5);
  transportGroup_ = MakeControl<QGroupBox>(this, u"分组框", {3, 266, 349, 47});
  QGroupBox* group = transportGroup_;
  stopButton_ = PictureButton(group, u"GIF动画按钮_停止", {8, 4, 32, 32}, "stop", 24);
  previousButton_ = PictureButton(group, u"GIF动画按钮_上", {46, 4, 32, 32}, "previous", 24);
  playPauseButton_ = PictureButton(group, u"GIF动画按钮_播放", {84, 4, 32, 32}, "play", 24);
  nextButton_ = PictureButton(group, u"GIF动画按钮_下", {122, 4, 32, 32}, "next", 24);
  randomButton_ = PictureButton(group, u"GIF动画按钮_随机", {160, 4, 32, 32}, "random", 24);
  volumeLabel_ = MakeControl<QLabel>(group, u"音量_标签", {265, 21, 16, 16});
  volumeSlider_ = Slider(group, u"滑块条_音量", {278, 22, 69, 18}, 100, 20);
  volumeSlider_->setSingleStep(kVolumeStep);

  // Plain buttons with the picture buttons' actions, outside the layout; the pause button has
  // none (the play button pauses).
  using Request = void (MainWindow::*)();
  const struct {
    const char16_t* name;
    int left;
    const char* caption;
    Request request;
  } plainButtons[] = {{u"按钮_上", 45, "Pr&ev", &MainWindow::previousRequested},
                      {u"按钮_下", 93, "&Next", &MainWindow::nextRequested},
                      {u"按钮_随机", 141, "&Random", &MainWindow::randomRequested},
                      {u"按钮_播放", 189, "&Play", &MainWindow::playPauseRequested},
                      {u"按钮_暂停", 237, "P&ause", nullptr},
                      {u"按钮_停止", 281, "&Stop", &MainWindow::stopRequested}};
  for (const auto& b : plainButtons) {
    auto* button = MakeControl<QPushButton>(group, b.name, {b.left, 45, 44, 20},
                                            QString::fromLatin1(b.caption));
    button->hide();
    if (b.request) connect(button, &QPushButton::clicked, this, b.request);
  }

  balanceSlider_ = Slider(this, u"滑块条_声道", {56, 183, 80, 20}, 20, 1);
  balanceSlider_->setFocusPolicy(Qt::NoFocus);
  balanceSlider_->hide();
  stationListToggle_ =
      MakeControl<QPushButton>(this, u"按钮", {360, 268, 16, 47}, QStringLiteral(">>"));
  stationListToggle_->setFocusPolicy(Qt::NoFocus);
  nowPlayingButton_ =
      PictureButton(this, u"GIF动画按钮_正在播放", {0, 0, 24, 24}, "nowplaying", 16);
  // In the row along the top edge the buttons of pages 3 and 4 stand the other way round.
  const struct {
    const char16_t* name;
    int left;
    const char* icon;  // null: no picture (the sixth page's button is not shown)
  } pageButtons[] = {{u"GIF动画按钮_游", 23, "info1"}, {u"GIF动画按钮2", 46, "info2"},
                     {u"GIF动画按钮3", 92, "info4"},   {u"GIF动画按钮4", 69, "info3"},
                     {u"GIF动画按钮8", 115, "info5"},  {u"GIF动画按钮7", 138, nullptr}};
  for (size_t page = 0; page < infoButtons_.size(); ++page) {
    const auto& b = pageButtons[page];
    infoButtons_[page] = PictureButton(this, b.name, {b.left, 0, 24, 24}, b.icon, 16);
  }
  infoButtons_.back()->hide();
  MakeControl<QLabel>(this, u"超级链接框_升级", {152, 40, 32, 16})->hide();
  ShowPlaySymbol(true);
  ShowMuted(false);

  const std::pair<QWidget*, const char16_t*> tips[] = {
      {stopButton_, u"停止"},           {previousButton_, u"上一播放曲目"},
      {playPauseButton_, u"播放"},      {nextButton_, u"下一播放曲目"},
      {randomButton_, u"随机播放曲目"}, {nowPlayingButton_, u"播放窗口"},
      {progressSlider_, u"进度指示条"}};
  for (const auto& [control, tip] : tips) control->setToolTip(QString::fromUtf16(tip));
}

void MainWindow::CreateMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("菜单"));
  QAction* open = menu_->addAction(QStringLiteral("&O.打开"));
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, &MainWindow::openRequested);
  QAction* openAddress = menu_->addAction(QStringLiteral("打开地址..."));
  openAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  connect(openAddress, &QAction::triggered, this, &MainWindow::openAddressRequested);
  QAction* favourite = menu_->addAction(QStringLiteral("收藏"));
  favourite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(favourite, &QAction::triggered, this, &MainWindow::favouriteRequested);
  simpleModeAction_ = menu_->addAction(QStringLiteral("&R.简单模式"));
  simpleModeAction_->setCheckable(true);
  connect(simpleModeAction_, &QAction::triggered, &rules_, &WindowRules::ToggleSimpleMode);
  alwaysOnTopAction_ = menu_->addAction(QStringLiteral("&S.前端显示"));
  alwaysOnTopAction_->setCheckable(true);
  connect(alwaysOnTopAction_, &QAction::triggered, &rules_, &WindowRules::ToggleAlwaysOnTop);
  connect(menu_->addAction(QStringLiteral("&F.全屏播放")), &QAction::triggered, this,
          &MainWindow::fullScreenRequested);
  trackMenus_ = new TrackMenus(*menu_, this);
  CreateSleepMenu();
  connect(menu_->addAction(QStringLiteral("&A.闹钟...")), &QAction::triggered, this,
          &MainWindow::alarmRequested);
  CreateRecordingItem();
  QMenu* view = menu_->addMenu(QStringLiteral("&V.显示"));
  connect(view->addAction(QStringLiteral("&R.重新排列")), &QAction::triggered, this,
          &MainWindow::RearrangeWindows);
  connect(menu_->addAction(QStringLiteral("&P.设置")), &QAction::triggered, this,
          &MainWindow::settingsRequested);
  QMenu* help = menu_->addMenu(QStringLiteral("&H.帮助"));
  connect(help->addAction(QStringLiteral("&A.关于")), &QAction::triggered, this,
          &MainWindow::aboutRequested);
  connect(help->addAction(QStringLiteral("&U.检查更新")), &QAction::triggered, this,
          &MainWindow::updateCheckRequested);
  // After help: the H key goes to help first.
  connect(menu_->addAction(QStringLiteral("&H.听过的歌曲")), &QAction::triggered, this,
          &MainWindow::songHistoryRequested);
  connect(menu_->addAction(QStringLiteral("&G.节目单")), &QAction::triggered, this,
          &MainWindow::programmeGuideRequested);
  QAction* directory = menu_->addAction(QStringLiteral("&B.电台目录"));
  directory->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  connect(directory, &QAction::triggered, this, &MainWindow::directoryRequested);
  QAction* exit = menu_->addAction(QStringLiteral("&X.退出"));
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(exit, &QAction::triggered, this, &MainWindow::Exit);
  // The window holds the items with keys too, so that their keys work while the menu is closed,
  // and in the station list window: it is a tool window of this one. Ctrl+F, too.
  addActions({open, openAddress, favourite, directory, exit});
  auto* find = new QAction(this);
  find->setShortcut(QKeySequence::Find);
  connect(find, &QAction::triggered, this, &MainWindow::searchRequested);
  addAction(find);
}

void MainWindow::CreateSleepMenu() {
  QMenu* sleep = menu_->addMenu(QStringLiteral("&Z.睡眠定时"));
  sleep->setObjectName(QStringLiteral("睡眠定时菜单"));
  for (int minutes : {15, 30, 45, 60, 90}) {
    connect(sleep->addAction(QStringLiteral("%1 分钟").arg(minutes)), &QAction::triggered, this,
            [this, minutes] { Q_EMIT sleepTimerRequested(minutes); });
  }
  connect(sleep->addAction(QStringLiteral("自定义...")), &QAction::triggered, this,
          &MainWindow::customSleepTimerRequested);
  cancelSleepAction_ = sleep->addAction(QStringLiteral("取消定时"));
  cancelSleepAction_->setEnabled(false);
  connect(cancelSleepAction_, &QAction::triggered, this, [this] { Q_EMIT sleepTimerRequested(0); });
  sleep->addSeparator();
  sleepExitAction_ = sleep->addAction(QStringLiteral("定时结束后退出"));
  sleepExitAction_->setCheckable(true);
  connect(sleepExitAction_, &QAction::toggled, this, &MainWindow::sleepExitToggled);
}

// Its key works while the menu is closed, in the station list window too (see CreateMenu).
void MainWindow::CreateRecordingItem() {
  recordingAction_ = menu_->addAction(QStringLiteral("&R.录音"));
  recordingAction_->setCheckable(true);
  recordingAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // The tick follows the recording (ShowRecording), not the click.
  connect(recordingAction_, &QAction::triggered, this, [this] {
    ShowRecording(!recordingAction_->isChecked());
    Q_EMIT recordingToggleRequested();
  });
  addAction(recordingAction_);
}

void MainWindow::ShowRecording(bool on) {
  const QSignalBlocker block(recordingAction_);
  recordingAction_->setChecked(on);
}

void MainWindow::ShowSleepRemaining(const QString& text) {
  sleepRemaining_ = text;
  cancelSleepAction_->setEnabled(!text.isEmpty());
  if (tray_->shown()) tray_->Show(windowIcon(), TrayTip());
}

void MainWindow::ShowSleepExit(bool on) {
  const QSignalBlocker block(sleepExitAction_);
  sleepExitAction_->setChecked(on);
}

QString MainWindow::TrayTip() const {
  QString tip = trayTip_;
  if (!streamTitle_.isEmpty()) tip += QStringLiteral("\r\n") + streamTitle_;
  if (!sleepRemaining_.isEmpty()) tip += QStringLiteral("\r\n睡眠定时 ") + sleepRemaining_;
  return tip;
}

void MainWindow::ConnectControls() {
  connect(tray_, &TrayIcon::action, this, &MainWindow::OnTrayAction);
  const std::pair<QToolButton*, void (MainWindow::*)()> transport[] = {
      {playPauseButton_, &MainWindow::playPauseRequested},
      {stopButton_, &MainWindow::stopRequested},
      {nextButton_, &MainWindow::nextRequested},
      {previousButton_, &MainWindow::previousRequested},
      {randomButton_, &MainWindow::randomRequested}};
  for (const auto& [button, request] : transport) {
    connect(button, &QToolButton::clicked, this, request);
  }
  connect(volumeSlider_, &QSlider::valueChanged, this, [this](int value) {
    volumeSlider_->setToolTip(QStringLiteral("音量:%1").arg(value));
    Q_EMIT volumeChanged(value);
  });
  volumeSlider_->setToolTip(QStringLiteral("音量:0"));
  connect(balanceSlider_, &QSlider::valueChanged, this, &MainWindow::balanceChanged);
  // Keys and the wheel on the focused progress slider seek; the clock only sets its value.
  connect(progressSlider_, &QSlider::actionTriggered, this,
          [this] { Q_EMIT seekToRequested(progressSlider_->sliderPosition()); });
  connect(stationListToggle_, &QPushButton::clicked, this, &MainWindow::ToggleStationListWindow);
  for (size_t page = 0; page < infoButtons_.size(); ++page) {
    const QString path = QStringLiteral("/ombrel/%1.htm").arg(page + 1);
    connect(infoButtons_[page], &QToolButton::clicked, this, [this, path] { OpenInfoPage(path); });
  }
  connect(nowPlayingButton_, &QToolButton::clicked, this, [this] {
    if (infoPage_) infoPage_->hide();
  });

  videoArea_->installEventFilter(this);
  volumeLabel_->installEventFilter(this);
  progressSlider_->installEventFilter(this);
}

void MainWindow::InitMainWindow(const QString& skinPath) {
  setAcceptDrops(true);
  ShowTitle(rules_.productName());
  // The saved position is the frame's. Until the window manager has framed the window its frame
  // is the client area, so the window goes there once more when the frame is known. The title
  // bar stays reachable.
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  const QSize outer(kOuterWidth, rules_.simpleMode() ? kSimpleModeHeight : kFullModeHeight);
  startPosition_ = KeepTitleBarOnScreen(QRect(rules_.savedPosition(), outer), screens);
  MoveFrameTo(*this, *startPosition_);
  OnWindowFramed(this, [this](WId window, QMargins margins) {
    if (window != internalWinId() && !(stationList_ && window == stationList_->internalWinId())) {
      return;
    }
    // No frame is announced while the manager lets go of a hidden window: Qt's last one stands.
    if (margins.isNull()) {
      announcedFrames_.remove(window);
    } else {
      announcedFrames_.insert(window, margins);
    }
    FollowFrames();
    DockAndSnap();
  });
  SetOuterHeight(kStartHeight);
  ApplySkin(skinPath);
  if (rules_.simpleMode()) {
    SetOuterHeight(kSimpleModeHeight);
    simpleModeAction_->setChecked(true);
    ChangeWindowFlag(*this, Qt::WindowMaximizeButtonHint, false);
  } else {
    SetOuterHeight(kFullModeHeight);
  }
  ShowAlwaysOnTop(rules_.alwaysOnTop());
  if (const std::optional<bool> tray = rules_.trayAtStart()) {
    if (*tray) {
      ShowTrayIcon(rules_.productName());
    } else {
      RemoveTrayIcon();
    }
  }
}

void MainWindow::AttachStationListWindow(QWidget* window) {
  stationList_ = window;
  // Its frame, once the window manager has made it, changes where it docks.
  stationList_->installEventFilter(this);
}

void MainWindow::SetOuterHeight(int height) {
  outerHeight_ = height;
  frameExtra_ = FrameOf(*this).size() - size();
  const QSize client(kOuterWidth - frameExtra_.width(), height - frameExtra_.height());
  if (minimumSize() == maximumSize()) {
    setFixedSize(client);
  } else {
    resize(client);
  }
}

void MainWindow::FollowFrames() {
  const QSize extra = FrameOf(*this).size() - size();
  if (startPosition_ && !extra.isNull()) MoveFrameTo(*this, *std::exchange(startPosition_, {}));
  if (isFullScreen()) return;
  const QSize listExtra =
      stationList_ ? FrameOf(*stationList_).size() - stationList_->size() : QSize();
  if (extra == frameExtra_ && listExtra == listFrameExtra_) return;
  listFrameExtra_ = listExtra;
  if (extra != frameExtra_) SetOuterHeight(outerHeight_);
  LayoutControls();
  DockAndSnap();
}

// Once Qt knows a window is framed, the window manager's latest word on the frame is current: Qt
// learns a frame the manager changes (openbox adds or removes the resize handle with the maximize
// function) only with the window's next configure event. Before that the frame is Qt's (the client
// area until the window is framed), so the place Qt knows and the frame agree.
QRect MainWindow::FrameOf(const QWidget& w) const {
  const QWindow* window = w.windowHandle();
  if (!window) return w.frameGeometry();
  QMargins margins = window->frameMargins();
  if (!margins.isNull()) margins = announcedFrames_.value(w.internalWinId(), margins);
  return w.geometry().marginsAdded(margins);
}

// Moves a window's frame (as FrameOf has it) to `topLeft`: move() places the frame the widget
// knows.
void MainWindow::MoveFrameTo(QWidget& w, QPoint topLeft) const {
  w.move(topLeft + w.frameGeometry().topLeft() - FrameOf(w).topLeft());
}

void MainWindow::ApplySkin(const QString& path) {
  quenvox::ApplySkin(path);
}

void MainWindow::ShowTrayIcon(const QString& tip) {
  trayTip_ = tip;
  streamTitle_.clear();  // until the station playing now sends one
  tray_->Show(windowIcon(), TrayTip());
}

void MainWindow::RemoveTrayIcon() {
  tray_->Remove();
}

void MainWindow::ShowWindows() {
  // Hidden in the tray: both windows come back, as a click on the tray icon brings them.
  if (isHidden()) {
    show();
    if (stationList_) stationList_->show();
  }
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  if (stationList_ && stationList_->isVisible()) stationList_->raise();
  activateWindow();
}

void MainWindow::OnTrayAction(int code) {
  if (code == TrayIcon::kToggleWindows) {
    if (isHidden()) {
      ShowWindows();
    } else {
      hide();
      if (stationList_) stationList_->hide();
    }
  } else if (code == TrayIcon::kShowMenu) {
    ShowMainMenu(QCursor::pos());
  }
}

void MainWindow::ShowMainMenu(const QPoint& globalPos) {
  menu_->popup(globalPos);
}

void MainWindow::ShowSimpleMode(bool on) {
  simpleModeAction_->setChecked(on);
  if (on) {
    SetOuterHeight(kSimpleModeHeight);
    ChangeWindowFlag(*this, Qt::WindowMaximizeButtonHint, false);
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    SetOuterHeight(kFullModeHeight);
    ChangeWindowFlag(*this, Qt::WindowMaximizeButtonHint, true);
  }
}

void MainWindow::ShowAlwaysOnTop(bool on) {
  alwaysOnTopAction_->setChecked(on);
  ChangeWindowFlag(*this, Qt::WindowStaysOnTopHint, on);
}

void MainWindow::LayoutControls() {
  if (isFullScreen()) {
    videoArea_->setGeometry(rect());
    if (infoPage_) infoPage_->setGeometry(rect());
    return;
  }
  const MainLayout l = ComputeMainLayout(width(), height());
  FitStationListHeight();
  videoArea_->setGeometry(l.video);
  divider_->setGeometry(l.divider);
  statusLabel_->setGeometry(l.status);
  timeLabel_->setGeometry(l.time);
  progressSlider_->setGeometry(l.progress);
  transportGroup_->setGeometry(l.group);
  if (infoPage_) infoPage_->setGeometry(l.video);
  stationListToggle_->setGeometry(l.toggle);
  if (stationList_) DockStationList(FrameOf(*stationList_).top());
}

void MainWindow::FitStationListHeight() {
  if (!stationList_ || isFullScreen()) return;
  listHeightWanted_ =
      FrameOf(*this).height() - (FrameOf(*stationList_).height() - stationList_->height());
  AskStationListHeight();
}

void MainWindow::AskStationListHeight() {
  if (stationList_->height() == listHeightWanted_) return;
  if (listHeightsAsked_.size() == kListHeightsKept) listHeightsAsked_.pop_front();
  listHeightsAsked_.push_back(listHeightWanted_);
  stationList_->resize(stationList_->width(), listHeightWanted_);
}

// The window system reports the sizes asked of it, and the widget takes each one as it comes, the
// main window too: a layout made meanwhile may have seen sizes already overtaken, and the last
// size reported may be one asked before the last layout. So each size reported that was asked is
// checked against the main window once more. A size never asked is the user's: it stays.
void MainWindow::FollowStationListSize() {
  const int height = stationList_->height();
  if (std::find(listHeightsAsked_.begin(), listHeightsAsked_.end(), height) !=
      listHeightsAsked_.end()) {
    FitStationListHeight();
  }
}

void MainWindow::DockStationList(int top) {
  MoveFrameTo(*stationList_, {FrameOf(*this).right() + 1, top});
}

void MainWindow::DockAndSnap() {
  const QRect outer = FrameOf(*this);
  if (stationList_) DockStationList(outer.top());
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QPoint target = SnapToScreenEdges(outer, screen->geometry().size(), rules_.snapDistance());
  // The move raises the moved event again: the nested call brings the station list along.
  if (target != outer.topLeft()) MoveFrameTo(*this, target);
}

void MainWindow::ToggleStationListWindow() {
  if (stationList_->isVisible()) {
    stationList_->hide();
    stationListToggle_->setText(QStringLiteral("<<"));
  } else {
    stationList_->show();
    stationListToggle_->setText(QStringLiteral(">>"));
    DockAndSnap();
  }
}

void MainWindow::ShowStationListClosed() {
  stationListToggle_->setText(QStringLiteral("<"));
}

void MainWindow::RearrangeWindows() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = FrameOf(*this);
    frame.moveCenter(screen->geometry().center());
    MoveFrameTo(*this, frame.topLeft());
  }
  SaveWindowPosition();
}

void MainWindow::SaveWindowPosition() {
  rules_.SavePosition(FrameOf(*this).topLeft());
}

void MainWindow::Exit() {
  CloseDownMainWindow();
  Q_EMIT exitRequested();
}

void MainWindow::ShowStatusLine(const QString& line) {
  statusLabel_->setText(line);
  // Shown at once, without running other events nested inside an engine event.
  statusLabel_->repaint();
}

void MainWindow::ShowStatusTip(const QString& tip) {
  statusLabel_->setToolTip(tip);
}

void MainWindow::ShowTime(const QString& text) {
  timeLabel_->setText(text);
}

void MainWindow::ShowProgressRange(int maximum) {
  progressSlider_->setMaximum(maximum);
}

void MainWindow::ShowProgressValue(int value) {
  progressSlider_->setValue(value);
}

void MainWindow::EnableProgress(bool enabled) {
  progressSlider_->setEnabled(enabled);
}

void MainWindow::ShowPlaySymbol(bool play) {
  playPauseButton_->setIcon(Picture(play ? u"play" : u"pause"));
}

void MainWindow::ShowMuted(bool muted) {
  volumeLabel_->setPixmap(Picture(muted ? u"muted" : u"speaker").pixmap(16, 16));
}

void MainWindow::ShowVolume(int volume) {
  volumeSlider_->setValue(volume);
}

void MainWindow::ShowBalancePosition(int position) {
  balanceSlider_->setValue(position);
}

void MainWindow::ShowFullScreen(bool on) {
  if (on == isFullScreen()) return;
  if (on) {
    showFullScreen();
    videoArea_->raise();
    if (infoPage_) infoPage_->raise();
  } else {
    showNormal();
  }
  LayoutControls();
}

void MainWindow::ShowTitle(const QString& title) {
  setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
}

void MainWindow::ShowNowPlaying(const QString& name, const QString& title) {
  ShowTitle(title.isEmpty() ? rules_.productName() : title + QStringLiteral(" — ") + name);
  streamTitle_ = title;
  if (tray_->shown() && !trayTip_.isEmpty()) tray_->Show(windowIcon(), TrayTip());
}

void MainWindow::ShowStationLogo(const QImage& logo) {
  if (!stationLogo_) {
    if (logo.isNull()) return;
    stationLogo_ = new QLabel(this);
    stationLogo_->setObjectName(QStringLiteral("标签_台标"));
    // Native, so that it stays above the video area's native window.
    stationLogo_->setAttribute(Qt::WA_NativeWindow);
  }
  stationLogo_->setPixmap(QPixmap::fromImage(logo));
  stationLogo_->setGeometry(QRect(videoArea_->geometry().topLeft() + QPoint(8, 8), logo.size()));
  stationLogo_->setVisible(!logo.isNull());
  stationLogo_->raise();
}

void MainWindow::StepVolume(int steps) {
  volumeSlider_->setValue(volumeSlider_->value() + steps * kVolumeStep);
}

// The page view is made when a page is first asked for: until then it would be hidden, and its
// rich text engine costs memory and start time that many listeners never need.
QTextBrowser& MainWindow::InfoPage() {
  if (!infoPage_) {
    infoPage_ = MakeControl<QTextBrowser>(this, u"超文本浏览框", videoArea_->geometry());
    // A link of a page opens in the web browser, and only an http or https one; a relative link
    // is taken on the vendor web server, beside the page.
    infoPage_->setOpenLinks(false);
    connect(infoPage_, &QTextBrowser::anchorClicked, this, &MainWindow::infoLinkClicked);
  }
  return *infoPage_;
}

void MainWindow::OpenInfoPage(const QString& path) {
  QTextBrowser& page = InfoPage();
  page.setHtml(QString());
  page.show();
  page.raise();
  Q_EMIT infoPageRequested(path);
}

void MainWindow::ShowInfoPageText(const QString& html) {
  InfoPage().setHtml(html);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  switch (rules_.closeAction(tray_->inTray())) {
    case CloseAction::HideWindows:
      event->ignore();
      if (stationList_) stationList_->hide();
      hide();
      return;
    case CloseAction::Exit:
      event->ignore();
      Exit();
      return;
    case CloseAction::CloseAndExit:
      CloseDownMainWindow();
      event->accept();
      Q_EMIT exitRequested();
      return;
  }
}

void MainWindow::CloseDownMainWindow() {
  if (closedDown_) return;
  closedDown_ = true;
  QCoreApplication::processEvents();
  Q_EMIT closingDown();
  SaveWindowPosition();
  QCoreApplication::processEvents();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Both windows come up together the first time.
  if (shownOnce_) return;
  shownOnce_ = true;
  setFocus();
  // The station list window, which names the main window its owner, is shown once the main
  // window is: the window system may make the main window's native window anew as it maps it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (stationList_) stationList_->show();
        LayoutControls();
        DockAndSnap();
      },
      Qt::QueuedConnection);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  DockAndSnap();
  FollowFrames();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && stationList_ &&
      stationList_->isVisible()) {
    stationList_->raise();
  }
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) ShowMainMenu(event->globalPosition().toPoint());
  QWidget::mouseReleaseEvent(event);
}

// Keys no control took: a focused slider moves itself with the arrow keys.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  const std::pair<int, std::function<void()>> keys[] = {
      {Qt::Key_Space, [this] { Q_EMIT playPauseRequested(); }},
      {Qt::Key_Left, [this] { Q_EMIT seekByRequested(-kSeekStepSeconds); }},
      {Qt::Key_Right, [this] { Q_EMIT seekByRequested(kSeekStepSeconds); }},
      {Qt::Key_Up, [this] { StepVolume(1); }},
      {Qt::Key_Down, [this] { StepVolume(-1); }},
      {Qt::Key_PageUp, [this] { Q_EMIT previousRequested(); }},
      {Qt::Key_PageDown, [this] { Q_EMIT nextRequested(); }},
      {Qt::Key_M, [this] { Q_EMIT muteToggled(); }},
      {Qt::Key_F, [this] { Q_EMIT fullScreenToggleRequested(); }},
      {Qt::Key_Escape, [this] { Q_EMIT leaveFullScreenRequested(); }},
  };
  for (const auto& [key, action] : keys) {
    if (event->key() == key) {
      action();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedItem(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString item = DroppedItem(event->mimeData());
  if (item.isEmpty()) return;
  event->acceptProposedAction();
  Q_EMIT fileDropped(item);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stationList_) {
    if (event->type() == QEvent::Resize) FollowStationListSize();
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) FollowFrames();
  } else if (watched == videoArea_) {
    if (event->type() == QEvent::Wheel) {
      const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
      if (notches != 0) StepVolume(notches);
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      Q_EMIT fullScreenToggleRequested();
      return true;
    }
    if (const QMouseEvent* mouse = MouseEventOf(event, QEvent::MouseButtonRelease);
        mouse && mouse->button() == Qt::RightButton) {
      ShowMainMenu(mouse->globalPosition().toPoint());
      return true;
    }
  } else if (watched == volumeLabel_) {
    if (const QMouseEvent* mouse = MouseEventOf(event, QEvent::MouseButtonRelease);
        mouse && mouse->button() == Qt::LeftButton) {
      Q_EMIT muteToggled();
      return true;
    }
  } else if (watched == progressSlider_) {
    // Only a press seeks; the thumb is not dragged.
    if (const QMouseEvent* mouse = MouseEventOf(event, QEvent::MouseButtonPress);
        mouse && mouse->button() == Qt::LeftButton) {
      Q_EMIT seekRequested(static_cast<int>(mouse->position().x()), progressSlider_->width());
      return true;
    }
    if (event->type() == QEvent::MouseMove) return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quenvox
