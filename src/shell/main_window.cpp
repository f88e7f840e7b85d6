#include "shell/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "core/app.h"

namespace quenvox {
namespace {

constexpr int kWindowWidth = 384;
constexpr int kStartHeight = 320;

}  // namespace

MainWindow::MainWindow() {
  setObjectName(QStringLiteral("MainWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  播放器 = new QWidget(this);
  播放器->setObjectName(QStringLiteral("播放器"));
  播放器->setGeometry(0, 24, 373, 198);
  // mpv draws into the video area's own native window.
  播放器->setAttribute(Qt::WA_NativeWindow);
  播放器->setAutoFillBackground(true);
  QPalette black = 播放器->palette();
  black.setColor(QPalette::Window, Qt::black);
  播放器->setPalette(black);
  InitMainWindow();
}

void MainWindow::InitMainWindow() {
  BuildAppPaths();
  const ConfigStore config = Config();
  setWindowTitle(config.ReadText(keys::kSoftName));
  move(config.ReadInt(keys::kLeft), config.ReadInt(keys::kTop));
  resize(kWindowWidth, kStartHeight);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  CloseDownMainWindow();
  event->accept();
}

void MainWindow::CloseDownMainWindow() {
  QCoreApplication::processEvents();
  const ConfigStore config = Config();
  config.WriteInt(keys::kLeft, frameGeometry().left());
  config.WriteInt(keys::kTop, frameGeometry().top());
  QCoreApplication::processEvents();
}

}  // namespace quenvox
