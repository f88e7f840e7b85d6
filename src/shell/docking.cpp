#include "shell/docking.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "core/app.h"
#include "shell/main_window.h"
#include "stations/station_list_window.h"

namespace quenvox {
namespace {

// Design sizes of the controls the layout stacks under the video area.
constexpr int kVideoTop = 24;
constexpr int kStatusHeight = 16;
constexpr int kTimeWidth = 48;
constexpr int kProgressHeight = 24;
constexpr int kGroupLeft = 3;
constexpr int kGroupWidth = 349;
constexpr int kGroupHeight = 47;
constexpr int kDividerHeight = 1;
constexpr int kToggleWidth = 16;
constexpr int kToggleHeight = 47;
constexpr int kDefaultSnap = 10;
constexpr int kTaskbarAllowance = 30;

}  // namespace

MainLayout ComputeMainLayout(int cw, int ch) {
  MainLayout l;
  const int videoHeight =
      std::max(0, ch - (kStatusHeight + kProgressHeight + kGroupHeight + kDividerHeight) - 30);
  l.video = QRect(0, kVideoTop, cw, videoHeight);
  l.divider = QRect(0, l.video.top() + videoHeight, cw, kDividerHeight);
  const int statusTop = videoHeight + kDividerHeight + kVideoTop;
  l.status = QRect(0, statusTop, cw - kTimeWidth, kStatusHeight);
  l.time = QRect(cw - kTimeWidth, statusTop, kTimeWidth, kStatusHeight);
  l.progress = QRect(0, statusTop + kStatusHeight, cw - 8, kProgressHeight);
  const int groupTop = l.progress.top() + kProgressHeight + 1;
  l.group = QRect(kGroupLeft, groupTop, kGroupWidth, kGroupHeight);
  l.toggle = QRect(cw - kToggleWidth, groupTop, kToggleWidth, kToggleHeight);
  return l;
}

QPoint SnapToScreenEdges(const QRect& window, const QSize& screen, int distance) {
  const int d = distance != 0 ? distance : kDefaultSnap;
  QPoint p = window.topLeft();
  if (p.y() >= 0 && p.y() <= d) p.setY(0);
  if (p.x() >= 0 && p.x() <= d) p.setX(0);
  const int h = window.height();
  const int bottomTarget = screen.height() - h - kTaskbarAllowance;
  if (p.y() >= bottomTarget - d && p.y() <= screen.height() - h - d) p.setY(bottomTarget);
  const int rightTarget = screen.width() - window.width();
  if (p.x() >= rightTarget - d && p.x() <= rightTarget) p.setX(rightTarget);
  return p;
}

void LayoutMainWindow(MainWindow& w) {
  if (w.isFullScreen()) {
    w.播放器->setGeometry(w.rect());
    w.超文本浏览框->setGeometry(w.rect());
    return;
  }
  const MainLayout l = ComputeMainLayout(w.width(), w.height());
  if (StationListWindow* list = w.stationListWindow()) {
    list->resize(list->width(),
                 w.frameGeometry().height() - (list->frameGeometry().height() - list->height()));
  }
  w.播放器->setGeometry(l.video);
  w.分割线标签->setGeometry(l.divider);
  w.标签_状态->setGeometry(l.status);
  w.标签_时间->setGeometry(l.time);
  w.进度滑块条->setGeometry(l.progress);
  w.分组框->setGeometry(l.group);
  w.超文本浏览框->setGeometry(l.video);
  w.按钮->setGeometry(l.toggle);
  if (StationListWindow* list = w.stationListWindow()) {
    list->move(w.frameGeometry().right() + 1, list->frameGeometry().top());
  }
}

void DockAndSnap(MainWindow& w) {
  const QRect outer = w.frameGeometry();
  if (StationListWindow* list = w.stationListWindow()) list->move(outer.right() + 1, outer.top());
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QPoint target =
      SnapToScreenEdges(outer, screen->geometry().size(), Config().ReadInt(keys::kMagnetism));
  // The move raises the moved event again: the nested call brings the station list along.
  if (target != outer.topLeft()) w.move(target);
}

void ToggleStationListWindow(MainWindow& w) {
  StationListWindow* list = w.stationListWindow();
  if (list->isVisible()) {
    list->hide();
    w.按钮->setText(QStringLiteral("<<"));
  } else {
    list->show();
    w.按钮->setText(QStringLiteral(">>"));
    DockAndSnap(w);
  }
}

void RearrangeWindows(MainWindow& w) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = w.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    w.move(frame.topLeft());
  }
  SaveWindowPosition(w);
}

void SaveWindowPosition(MainWindow& w) {
  const ConfigStore config = Config();
  config.WriteInt(keys::kLeft, w.frameGeometry().left());
  config.WriteInt(keys::kTop, w.frameGeometry().top());
}

}  // namespace quenvox
