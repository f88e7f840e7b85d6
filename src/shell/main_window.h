#pragma once

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "playback/media_engine.h"

namespace quenvox {

class PlaybackController;
class PlayerStatus;
class StationListWindow;
class TrackNavigator;
class TrayIcon;

// Makes the engine the video area plays in. The program's engine loads the libmpv module on
// first play; tests pass a scripted one.
using EngineFactory = std::function<std::unique_ptr<MediaEngine>(QWidget* videoArea)>;
std::unique_ptr<MediaEngine> CreateProgramEngine(QWidget* videoArea);

// The player window, the first window of the process. Its creation brings the program up; its
// controls forward to the playback, status and docking routines. Controls carry their design
// names as object names.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(const EngineFactory& makeEngine = CreateProgramEngine);
  ~MainWindow() override;

  QWidget* 播放器 = nullptr;  // the video area
  QTextBrowser* 超文本浏览框 = nullptr;
  QLabel* 分割线标签 = nullptr;
  QLabel* 标签_状态 = nullptr;
  QLabel* 标签_时间 = nullptr;
  QSlider* 进度滑块条 = nullptr;
  QGroupBox* 分组框 = nullptr;
  QToolButton* GIF动画按钮_停止 = nullptr;
  QToolButton* GIF动画按钮_上 = nullptr;
  QToolButton* GIF动画按钮_播放 = nullptr;
  QToolButton* GIF动画按钮_下 = nullptr;
  QToolButton* GIF动画按钮_随机 = nullptr;
  QLabel* 音量_标签 = nullptr;
  QSlider* 滑块条_音量 = nullptr;
  QPushButton* 按钮_上 = nullptr;
  QPushButton* 按钮_下 = nullptr;
  QPushButton* 按钮_随机 = nullptr;
  QPushButton* 按钮_播放 = nullptr;
  QPushButton* 按钮_暂停 = nullptr;
  QPushButton* 按钮_停止 = nullptr;
  QSlider* 滑块条_声道 = nullptr;  // hidden; 0..20, centre 10
  QPushButton* 按钮 = nullptr;     // shows and hides the station list window
  QToolButton* GIF动画按钮_正在播放 = nullptr;
  QToolButton* GIF动画按钮_游 = nullptr;
  QToolButton* GIF动画按钮2 = nullptr;
  QToolButton* GIF动画按钮4 = nullptr;
  QToolButton* GIF动画按钮3 = nullptr;
  QToolButton* GIF动画按钮8 = nullptr;
  QToolButton* GIF动画按钮7 = nullptr;
  QLabel* 超级链接框_升级 = nullptr;
  QTimer 播放时钟;
  QTimer 实时时钟;
  QTimer 缓冲时钟;
  QTimer 优化内存时钟;
  QMenu* 菜单 = nullptr;
  QAction* openItem = nullptr;
  QAction* simpleModeItem = nullptr;
  QAction* alwaysOnTopItem = nullptr;
  QAction* fullScreenItem = nullptr;
  QAction* rearrangeItem = nullptr;
  QAction* settingsItem = nullptr;
  QAction* aboutItem = nullptr;
  QAction* updateItem = nullptr;
  QAction* exitItem = nullptr;

  MediaEngine& engine() { return *engine_; }
  PlaybackController& playback() { return *playback_; }
  PlayerStatus& status() { return *status_; }
  TrackNavigator& navigator() { return *navigator_; }
  TrayIcon& tray() { return *tray_; }
  StationListWindow* stationListWindow() { return stationList_; }

  void ApplySkin(const QString& path);
  void LoadTrimInterval();
  void ShowTrayIcon(const QString& tip);
  void RemoveTrayIcon();
  void OnTrayAction(int code);
  void ShowMainMenu(const QPoint& globalPos);
  void ToggleSimpleMode();
  void ToggleAlwaysOnTop();
  // Destroys the main window, which ends the program.
  void Exit();
  bool simpleMode() const;
  // The pictures of the play button and of the volume label.
  void ShowPlaySymbol(bool play);
  void ShowMuted(bool muted);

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
  void ConnectControls();
  void InitMainWindow();
  void PrepareMediaEngine();
  void CloseDownMainWindow();
  void SetOuterHeight(int height);
  void ShowFullScreen(bool on);

  std::unique_ptr<MediaEngine> engine_;
  std::unique_ptr<PlaybackController> playback_;
  std::unique_ptr<PlayerStatus> status_;
  std::unique_ptr<TrackNavigator> navigator_;
  TrayIcon* tray_ = nullptr;
  StationListWindow* stationList_ = nullptr;
  bool closedDown_ = false;
  bool shownOnce_ = false;
};

}  // namespace quenvox
