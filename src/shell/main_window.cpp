#include "shell/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cmath>

#include "core/app.h"
#include "platform/timer.h"
#include "platform/trim.h"
#include "playback/engine_loader.h"
#include "playback/playback_controller.h"
#include "playback/player_status.h"
#include "playback/track_navigation.h"
#include "shell/docking.h"
#include "shell/skin.h"
#include "shell/tray.h"
#include "stations/station_list_window.h"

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
constexpr double kIcoTolerance = 0.0000001;

template <typename T, typename... Args>
T* Make(QWidget* parent, const char16_t* name, const QRect& geometry, Args&&... args) {
  T* w = new T(std::forward<Args>(args)..., parent);
  w->setObjectName(QString::fromUtf16(name));
  w->setGeometry(geometry);
  return w;
}

// One of our icons, with its double-size drawing on a high-density screen. The format is named:
// left to guess it from the content, Qt would load every image plugin installed to ask each one,
// and they would all stay loaded.
QIcon Picture(QStringView name) {
  QIcon icon;
  const auto add = [&icon](const QString& path, qreal ratio) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(ratio);
    icon.addPixmap(pixmap);
  };
  add(QStringLiteral(":/icons/%1.png").arg(name), 1);
  if (qApp->devicePixelRatio() > 1) add(QStringLiteral(":/icons/%1@2x.png").arg(name), 2);
  return icon;
}

QToolButton* PictureButton(QWidget* parent, const char16_t* name, const QRect& geometry,
                           const QString& icon, int iconSize) {
  auto* b = Make<QToolButton>(parent, name, geometry);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setIconSize(QSize(iconSize, iconSize));
  if (!icon.isEmpty()) b->setIcon(Picture(icon));
  return b;
}

// A slider that, when only its value changes, repaints where its handle was drawn and where it is
// now (the filled part of the groove changes only between the two). The progress slider's value
// moves every second while playing; a one-second step now repaints and sends to the display a
// strip about 25 pixels wide instead of the whole slider.
class HandleSlider final : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void sliderChange(SliderChange change) override {
    if (change != SliderValueChange || drawnHandle_.isNull()) {
      QSlider::sliderChange(change);
      return;
    }
    // Antialiased edges may reach a pixel or two past the handle's rectangle.
    update(drawnHandle_.united(handleRect()).adjusted(-2, -2, 2, 2));
  }

  void paintEvent(QPaintEvent* event) override {
    QSlider::paintEvent(event);
    drawnHandle_ = handleRect();
  }

 private:
  QRect handleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }

  QRect drawnHandle_;  // where the last paint put the handle; null before the first paint
};

QSlider* Slider(QWidget* parent, const char16_t* name, const QRect& geometry, int maximum,
                int pageStep) {
  auto* s = Make<HandleSlider>(parent, name, geometry, Qt::Horizontal);
  s->setRange(0, maximum);
  s->setPageStep(pageStep);
  s->setFocusPolicy(Qt::NoFocus);
  return s;
}

}  // namespace

std::unique_ptr<MediaEngine> CreateProgramEngine(QWidget* videoArea) {
  EngineOptions options;
  options.videoWindow = videoArea->winId();
  // For machines without a sound device or display, e.g. "null".
  options.audioOutput = qEnvironmentVariable("QUENVOX_AUDIO_OUTPUT");
  options.videoOutput = qEnvironmentVariable("QUENVOX_VIDEO_OUTPUT");
  return std::make_unique<EngineLoader>(EngineLoader::defaultModulePath(), options);
}

MainWindow::MainWindow(const EngineFactory& makeEngine) {
  InitIconResources();
  setObjectName(QStringLiteral("MainWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Quenvox"));
  setWindowIcon(Picture(u"quenvox"));
  CreateControls();
  CreateMenu();
  tray_ = new TrayIcon(this);
  engine_ = makeEngine(播放器);
  playback_ = std::make_unique<PlaybackController>(*this, *engine_);
  status_ = std::make_unique<PlayerStatus>(*this, *engine_, *playback_);
  navigator_ = std::make_unique<TrackNavigator>(*this, *engine_, *playback_);
  ConnectControls();
  InitMainWindow();
}

// The engine goes with the window: nothing may hold its objects afterwards.
MainWindow::~MainWindow() {
  App().engine = {};
}

void MainWindow::CreateControls() {
  播放器 = Make<QWidget>(this, u"播放器", {0, 24, 373, 198});
  // mpv draws into the video area's own native window.
  播放器->setAttribute(Qt::WA_NativeWindow);
  播放器->setAutoFillBackground(true);
  QPalette black = 播放器->palette();
  black.setColor(QPalette::Window, Qt::black);
  播放器->setPalette(black);
  超文本浏览框 = Make<QTextBrowser>(this, u"超文本浏览框", {8, 31, 32, 32});
  超文本浏览框->setOpenExternalLinks(true);
  超文本浏览框->hide();
  分割线标签 = Make<QLabel>(this, u"分割线标签", {0, 229, 376, 1});
  分割线标签->setFrameShape(QFrame::HLine);
  标签_状态 = Make<QLabel>(this, u"标签_状态", {0, 226, 304, 16});
  标签_时间 = Make<QLabel>(this, u"标签_时间", {328, 226, 48, 16});
  标签_时间->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  进度滑块条 = Slider(this, u"进度滑块条", {0, 242, 368, 24}, 100, 5);
  分组框 = Make<QGroupBox>(this, u"分组框", {3, 266, 349, 47});
  GIF动画按钮_停止 = PictureButton(分组框, u"GIF动画按钮_停止", {8, 4, 32, 32}, "stop", 24);
  GIF动画按钮_上 = PictureButton(分组框, u"GIF动画按钮_上", {46, 4, 32, 32}, "previous", 24);
  GIF动画按钮_播放 = PictureButton(分组框, u"GIF动画按钮_播放", {84, 4, 32, 32}, "play", 24);
  GIF动画按钮_下 = PictureButton(分组框, u"GIF动画按钮_下", {122, 4, 32, 32}, "next", 24);
  GIF动画按钮_随机 = PictureButton(分组框, u"GIF动画按钮_随机", {160, 4, 32, 32}, "random", 24);
  音量_标签 = Make<QLabel>(分组框, u"音量_标签", {265, 21, 16, 16});
  滑块条_音量 = Slider(分组框, u"滑块条_音量", {278, 22, 69, 18}, 100, 20);
  const std::pair<QPushButton**, const char16_t*> hidden[] = {
      {&按钮_上, u"按钮_上"},     {&按钮_下, u"按钮_下"},     {&按钮_随机, u"按钮_随机"},
      {&按钮_播放, u"按钮_播放"}, {&按钮_暂停, u"按钮_暂停"}, {&按钮_停止, u"按钮_停止"}};
  const int lefts[] = {45, 93, 141, 189, 237, 281};
  const char* captions[] = {"Pr&ev", "&Next", "&Random", "&Play", "P&ause", "&Stop"};
  for (int i = 0; i < 6; ++i) {
    *hidden[i].first = Make<QPushButton>(分组框, hidden[i].second, {lefts[i], 45, 44, 20},
                                         QString::fromLatin1(captions[i]));
    (*hidden[i].first)->hide();
  }
  滑块条_声道 = Slider(this, u"滑块条_声道", {56, 183, 80, 20}, 20, 1);
  滑块条_声道->hide();
  按钮 = Make<QPushButton>(this, u"按钮", {360, 268, 16, 47}, QStringLiteral(">>"));
  按钮->setFocusPolicy(Qt::NoFocus);
  GIF动画按钮_正在播放 =
      PictureButton(this, u"GIF动画按钮_正在播放", {0, 0, 24, 24}, "nowplaying", 16);
  GIF动画按钮_游 = PictureButton(this, u"GIF动画按钮_游", {23, 0, 24, 24}, "info1", 16);
  GIF动画按钮2 = PictureButton(this, u"GIF动画按钮2", {46, 0, 24, 24}, "info2", 16);
  GIF动画按钮4 = PictureButton(this, u"GIF动画按钮4", {69, 0, 24, 24}, "info3", 16);
  GIF动画按钮3 = PictureButton(this, u"GIF动画按钮3", {92, 0, 24, 24}, "info4", 16);
  GIF动画按钮8 = PictureButton(this, u"GIF动画按钮8", {115, 0, 24, 24}, "info5", 16);
  GIF动画按钮7 = PictureButton(this, u"GIF动画按钮7", {138, 0, 24, 24}, QString(), 16);
  GIF动画按钮7->hide();
  超级链接框_升级 = Make<QLabel>(this, u"超级链接框_升级", {152, 40, 32, 16});
  超级链接框_升级->hide();
  ShowPlaySymbol(true);
  ShowMuted(false);

  const std::pair<QWidget*, const char16_t*> tips[] = {
      {GIF动画按钮_停止, u"停止"},         {GIF动画按钮_上, u"上一播放曲目"},
      {GIF动画按钮_播放, u"播放"},         {GIF动画按钮_下, u"下一播放曲目"},
      {GIF动画按钮_随机, u"随机播放曲目"}, {GIF动画按钮_正在播放, u"播放窗口"},
      {进度滑块条, u"进度指示条"}};
  for (const auto& [control, tip] : tips) control->setToolTip(QString::fromUtf16(tip));
}

void MainWindow::CreateMenu() {
  菜单 = new QMenu(this);
  菜单->setObjectName(QStringLiteral("菜单"));
  openItem = 菜单->addAction(QStringLiteral("&O.打开"));
  simpleModeItem = 菜单->addAction(QStringLiteral("&R.简单模式"));
  simpleModeItem->setCheckable(true);
  alwaysOnTopItem = 菜单->addAction(QStringLiteral("&S.前端显示"));
  alwaysOnTopItem->setCheckable(true);
  fullScreenItem = 菜单->addAction(QStringLiteral("&F.全屏播放"));
  QMenu* view = 菜单->addMenu(QStringLiteral("&V.显示"));
  rearrangeItem = view->addAction(QStringLiteral("&R.重新排列"));
  settingsItem = 菜单->addAction(QStringLiteral("&P.设置"));
  QMenu* help = 菜单->addMenu(QStringLiteral("&H.帮助"));
  aboutItem = help->addAction(QStringLiteral("&A.关于"));
  updateItem = help->addAction(QStringLiteral("&U.检查更新"));
  exitItem = 菜单->addAction(QStringLiteral("&X.退出"));
}

void MainWindow::ConnectControls() {
  PlaybackController& p = *playback_;
  PlayerStatus& s = *status_;
  engine_->setEvents({
      [&s](int state) { s.OnOpenStateChange(state); },
      [&s] { s.OnStatusChange(); },
      [this](bool on) { ShowFullScreen(on); },
  });
  connect(openItem, &QAction::triggered, this, [&p] { p.OpenMedia(QString()); });
  connect(simpleModeItem, &QAction::triggered, this, &MainWindow::ToggleSimpleMode);
  connect(alwaysOnTopItem, &QAction::triggered, this, &MainWindow::ToggleAlwaysOnTop);
  connect(fullScreenItem, &QAction::triggered, this, [this] { engine_->setFullScreen(true); });
  connect(rearrangeItem, &QAction::triggered, this, [this] { RearrangeWindows(*this); });
  connect(exitItem, &QAction::triggered, this, &MainWindow::Exit);
  connect(tray_, &TrayIcon::action, this, &MainWindow::OnTrayAction);

  for (QAbstractButton* b : {static_cast<QAbstractButton*>(GIF动画按钮_播放),
                             static_cast<QAbstractButton*>(按钮_播放)}) {
    connect(b, &QAbstractButton::clicked, this, [&p] { p.TogglePlayPause(); });
  }
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(GIF动画按钮_停止),
                             static_cast<QAbstractButton*>(按钮_停止)}) {
    connect(b, &QAbstractButton::clicked, this, [&p] { p.StopPlayback(); });
  }
  connect(滑块条_音量, &QSlider::valueChanged, this, [this, &p](int value) {
    滑块条_音量->setToolTip(QStringLiteral("音量:%1").arg(value));
    p.ApplyVolume();
  });
  滑块条_音量->setToolTip(QStringLiteral("音量:0"));
  connect(滑块条_声道, &QSlider::valueChanged, this, [&p] { p.ApplyBalance(); });
  TrackNavigator& n = *navigator_;
  const std::tuple<QAbstractButton*, QAbstractButton*, void (TrackNavigator::*)()> steps[] = {
      {GIF动画按钮_下, 按钮_下, &TrackNavigator::NextStation},
      {GIF动画按钮_上, 按钮_上, &TrackNavigator::PreviousStation},
      {GIF动画按钮_随机, 按钮_随机, &TrackNavigator::RandomStation}};
  for (const auto& [picture, plain, action] : steps) {
    for (QAbstractButton* b : {picture, plain}) {
      connect(b, &QAbstractButton::clicked, this, [&n, action] { (n.*action)(); });
    }
  }
  connect(按钮, &QPushButton::clicked, this, [this] { ToggleStationListWindow(*this); });

  const std::pair<QToolButton*, const char16_t*> pages[] = {
      {GIF动画按钮_游, u"/ombrel/1.htm"}, {GIF动画按钮2, u"/ombrel/2.htm"},
      {GIF动画按钮4, u"/ombrel/4.htm"},   {GIF动画按钮3, u"/ombrel/3.htm"},
      {GIF动画按钮8, u"/ombrel/5.htm"},   {GIF动画按钮7, u"/ombrel/6.htm"}};
  for (const auto& [button, path] : pages) {
    const QString page = QString::fromUtf16(path);
    connect(button, &QToolButton::clicked, this, [&s, page] { s.ShowInfoPage(page); });
  }
  connect(GIF动画按钮_正在播放, &QToolButton::clicked, this, [&s] { s.HideInfoPage(); });

  connect(&实时时钟, &QTimer::timeout, this, [&s] { s.RealTimeTick(); });
  connect(&缓冲时钟, &QTimer::timeout, this, [&s] { s.BufferingTick(); });
  connect(&播放时钟, &QTimer::timeout, this, [&s] { s.NowPlayingTick(); });
  connect(&优化内存时钟, &QTimer::timeout, this, [] { TrimWorkingSet(); });

  播放器->installEventFilter(this);
  音量_标签->installEventFilter(this);
  进度滑块条->installEventFilter(this);
}

void MainWindow::InitMainWindow() {
  setAcceptDrops(true);
  BuildAppPaths();
  const ConfigStore config = Config();
  setWindowTitle(config.ReadText(keys::kSoftName));
  move(config.ReadInt(keys::kLeft), config.ReadInt(keys::kTop));
  SetOuterHeight(kStartHeight);
  const QString skin = config.ReadText(keys::kDefaultSkin);
  if (!skin.isEmpty()) ApplySkin(ProgramDirectory() + QString(skin).replace(u'\\', u'/'));
  if (config.ReadInt(keys::kMoshi) != 0) {
    SetOuterHeight(kFullModeHeight);
  } else {
    SetOuterHeight(kSimpleModeHeight);
    simpleModeItem->setChecked(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  }
  const bool onTop = config.ReadInt(keys::kOntop) == 1;
  alwaysOnTopItem->setChecked(onTop);
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (std::abs(config.ReadNumber(keys::kIco) - 1) <= kIcoTolerance) {
    ShowTrayIcon(config.ReadText(keys::kSoftName));
  } else if (std::abs(config.ReadNumber(keys::kIco)) <= kIcoTolerance) {
    RemoveTrayIcon();
  }
  滑块条_音量->setValue(config.ReadInt(keys::kVol));
  stationList_ = new StationListWindow(*this);
  LoadTrimInterval();
  PrepareMediaEngine();
  playback_->ResetSound();
  stationList_->FillCategoryLists();
  navigator_->ApplyLooping(config.ReadInt(keys::kCycle));
  DockAndSnap(*this);
  QCoreApplication::processEvents();
}

void MainWindow::PrepareMediaEngine() {
  QCoreApplication::processEvents();
  标签_时间->clear();
  标签_状态->clear();
  App().engine.controls = engine_->controls();
  App().engine.settings = engine_->settings();
  App().engine.settings->setAutoStart(false);
  engine_->setStretchToFit(true);
}

void MainWindow::SetOuterHeight(int height) {
  const int frameHeight = frameGeometry().height() - this->height();
  const int frameWidth = frameGeometry().width() - width();
  resize(kOuterWidth - frameWidth, height - frameHeight);
}

bool MainWindow::simpleMode() const {
  return frameGeometry().height() == kSimpleModeHeight;
}

void MainWindow::ApplySkin(const QString& path) {
  quenvox::ApplySkin(this, path);
}

void MainWindow::LoadTrimInterval() {
  SetTimerInterval(优化内存时钟, Config().ReadInt(keys::kMemory));
}

void MainWindow::ShowTrayIcon(const QString& tip) {
  tray_->Show(windowIcon(), tip);
}

void MainWindow::RemoveTrayIcon() {
  tray_->Remove();
}

void MainWindow::OnTrayAction(int code) {
  if (code == TrayIcon::kToggleWindows) {
    if (isHidden()) {
      show();
      stationList_->show();
      setWindowState(windowState() & ~Qt::WindowMinimized);
      activateWindow();
    } else {
      hide();
      stationList_->hide();
    }
  } else if (code == TrayIcon::kShowMenu) {
    ShowMainMenu(QCursor::pos());
  }
}

void MainWindow::ShowMainMenu(const QPoint& globalPos) {
  菜单->popup(globalPos);
}

void MainWindow::ToggleSimpleMode() {
  const bool wasVisible = isVisible();
  if (!simpleMode()) {
    SetOuterHeight(kSimpleModeHeight);
    simpleModeItem->setChecked(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(size());
    Config().WriteText(keys::kMoshi, u"0");
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    SetOuterHeight(kFullModeHeight);
    simpleModeItem->setChecked(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    Config().WriteText(keys::kMoshi, u"1");
  }
  if (wasVisible) show();  // a change of window flags hides the window
}

void MainWindow::ToggleAlwaysOnTop() {
  // The menu has already flipped the tick; the state before the click is its opposite.
  const bool wasOnTop = !alwaysOnTopItem->isChecked();
  Config().WriteText(keys::kOntop, wasOnTop ? u"0" : u"1");
  alwaysOnTopItem->setChecked(!wasOnTop);
  const bool wasVisible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, !wasOnTop);
  if (wasVisible) show();
}

void MainWindow::Exit() {
  CloseDownMainWindow();
  deleteLater();
}

void MainWindow::ShowPlaySymbol(bool play) {
  GIF动画按钮_播放->setIcon(Picture(play ? u"play" : u"pause"));
}

void MainWindow::ShowMuted(bool muted) {
  音量_标签->setPixmap(Picture(muted ? u"muted" : u"speaker").pixmap(16, 16));
}

void MainWindow::ShowFullScreen(bool on) {
  if (on == isFullScreen()) return;
  if (on) {
    showFullScreen();
    播放器->raise();
    超文本浏览框->raise();
  } else {
    showNormal();
  }
  LayoutMainWindow(*this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  switch (Config().ReadInt(keys::kHide)) {
    case 0:
      event->ignore();
      stationList_->hide();
      hide();
      return;
    case 1:
      event->ignore();
      Exit();
      return;
    default:
      CloseDownMainWindow();
      event->accept();
  }
}

void MainWindow::CloseDownMainWindow() {
  if (closedDown_) return;
  closedDown_ = true;
  QCoreApplication::processEvents();
  App().engine.controls->stop();
  engine_->close();
  SaveWindowPosition(*this);
  QCoreApplication::processEvents();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Both windows come up together the first time.
  if (shownOnce_) return;
  shownOnce_ = true;
  stationList_->show();
  LayoutMainWindow(*this);
  DockAndSnap(*this);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  DockAndSnap(*this);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutMainWindow(*this);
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

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && engine_->fullScreen()) {
    engine_->setFullScreen(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      playback_->PlayDroppedFile(url.toLocalFile());
      return;
    }
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (watched == 播放器) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      playback_->ToggleFullScreen();
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
      ShowMainMenu(mouse->globalPosition().toPoint());
      return true;
    }
  } else if (watched == 音量_标签) {
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      playback_->ToggleMute();
      return true;
    }
  } else if (watched == 进度滑块条) {
    // Only a press seeks; the thumb is not dragged.
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      if (进度滑块条->isEnabled())
        playback_->SeekFromClick(static_cast<int>(mouse->position().x()));
      return true;
    }
    if (event->type() == QEvent::MouseMove) return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quenvox
