#include "stations/station_list_window.h"

#include <QCloseEvent>
#include <QPushButton>

#include "shell/main_window.h"

namespace quenvox {
namespace {

constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 382;

}  // namespace

StationListWindow::StationListWindow(MainWindow& owner)
    : QWidget(&owner, Qt::Window), owner_(owner) {
  setObjectName(QStringLiteral("PlaylistWindow"));
  setWindowTitle(owner.windowTitle());
  resize(kDesignWidth, kDesignHeight);
  记录标题标签 = new QLabel(this);
  记录标题标签->setObjectName(QStringLiteral("记录标题标签"));
  记录标题标签->hide();
}

void StationListWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
  owner_.按钮->setText(QStringLiteral("<"));
}

}  // namespace quenvox
