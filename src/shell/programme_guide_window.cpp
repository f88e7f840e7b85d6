#include "shell/programme_guide_window.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "online/programme_guide_service.h"

namespace quenvox {

ProgrammeGuideWindow::ProgrammeGuideWindow(const ProgrammeGuideService& guide, QWidget* owner)
    : QWidget(owner, Qt::Window), guide_(guide) {
  setObjectName(QStringLiteral("节目单"));
  resize(360, 420);
  programmes_ = new QTreeWidget(this);
  programmes_->setObjectName(QStringLiteral("节目列表"));
  programmes_->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("节目")});
  programmes_->setUniformRowHeights(true);
  programmes_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(programmes_);
  const auto refresh = [this] {
    if (isVisible()) ShowProgrammes();
  };
  connect(&guide_, &ProgrammeGuideService::guideChanged, this, refresh);
  connect(&guide_, &ProgrammeGuideService::programmeChanged, this, refresh);
}

void ProgrammeGuideWindow::Open() {
  ShowProgrammes();
  show();
  raise();
  activateWindow();
}

// One group a day; a programme that runs past midnight shows under the day it starts, and
// yesterday's that runs into today under today.
void ProgrammeGuideWindow::ShowProgrammes() {
  const QString channel = guide_.channelName();
  setWindowTitle(channel.isEmpty() ? QStringLiteral("节目单")
                                   : QStringLiteral("节目单 - ") + channel);
  programmes_->clear();
  const qint64 now = guide_.now();
  const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
  QTreeWidgetItem* days[2] = {};
  QTreeWidgetItem* current = nullptr;
  for (const GuideProgramme& p : guide_.TodayAndTomorrow()) {
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(p.startMs);
    const int day = start.date() > today ? 1 : 0;
    if (!days[day]) {
      const QDate date = today.addDays(day);
      days[day] = new QTreeWidgetItem(
          programmes_, {(day == 0 ? QStringLiteral("今天 ") : QStringLiteral("明天 ")) +
                        date.toString(QStringLiteral("M月d日"))});
      days[day]->setFirstColumnSpanned(true);
      days[day]->setExpanded(true);
    }
    const QString times =
        start.toString(QStringLiteral("HH:mm-")) +
        QDateTime::fromMSecsSinceEpoch(p.stopMs).toString(QStringLiteral("HH:mm"));
    auto* row = new QTreeWidgetItem(days[day], {times, p.title});
    if (p.startMs <= now && now < p.stopMs) {
      QFont bold = row->font(1);
      bold.setBold(true);
      row->setFont(0, bold);
      row->setFont(1, bold);
      current = row;
    }
  }
  if (!days[0] && !days[1]) {
    new QTreeWidgetItem(programmes_,
                        {QString(), channel.isEmpty() ? QStringLiteral("没有正在播放的频道")
                                                      : QStringLiteral("没有这个频道的节目单")});
  }
  if (current) {
    programmes_->setCurrentItem(current);
    programmes_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
  }
}

}  // namespace quenvox
