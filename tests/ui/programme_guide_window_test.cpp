#include "shell/programme_guide_window.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "main_window_fixture.h"
#include "online/programme_guide_service.h"
#include "support/controls.h"
#include "support/print_qt.h"
#include "support/xmltv.h"

namespace quenvox {
namespace {

constexpr char kAddress[] = "http://127.0.0.1:9/guide.xml";

// The rows as "time|title", each day's header as "day header".
QStringList Rows(const QTreeWidget& tree) {
  QStringList rows;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* day = tree.topLevelItem(i);
    rows << day->text(0) + (day->text(1).isEmpty() ? QString() : u'|' + day->text(1));
    for (int j = 0; j < day->childCount(); ++j) {
      const QTreeWidgetItem* row = day->child(j);
      rows << (row->font(1).bold() ? QStringLiteral("* ") : QString()) + row->text(0) + u'|' +
                  row->text(1);
    }
  }
  return rows;
}

// A guide in the cache (so nothing is downloaded) read at noon today, local time: yesterday's
// late programme, one across midnight, this noon's, tomorrow's, and one the day after.
TEST(ProgrammeGuideWindow, ListsTodayAndTomorrowInLocalTimeWithTheCurrentOneMarked) {
  const QDate today = QDate::currentDate();
  const QDateTime midnight = today.startOfDay();
  const QDateTime noon = midnight.addSecs(12 * 3600);
  QTemporaryDir cache;
  ProgrammeGuideService guide(cache.path(), [noon] { return noon.toMSecsSinceEpoch(); });
  QByteArray xml = "<tv><channel id=\"c\"><display-name>CCTV-1</display-name></channel>";
  const struct {
    QDateTime start, stop;
    QByteArray title;
  } programmes[] = {
      {midnight.addSecs(-7200), midnight.addSecs(-3600), "昨天的"},
      {midnight.addSecs(-1800), midnight.addSecs(1800), "跨午夜"},
      {noon.addSecs(-600), noon.addSecs(1800), "午间新闻"},
      {midnight.addDays(1).addSecs(8 * 3600), midnight.addDays(1).addSecs(9 * 3600), "明天的"},
      {midnight.addDays(2).addSecs(3600), midnight.addDays(2).addSecs(7200), "后天的"},
  };
  // Each time written in another zone: the window shows them all in local time.
  int offset = -300;
  for (const auto& p : programmes) {
    xml += test::XmltvProgramme("c", test::XmltvTime(p.start, offset),
                                test::XmltvTime(p.stop, offset + 60), p.title);
    offset += 200;
  }
  QFile file(guide.CachePath(QString::fromLatin1(kAddress)));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(test::Gzip(xml + "</tv>"));
  file.close();

  ProgrammeGuideWindow window(guide, nullptr);
  window.Open();
  auto& tree = test::Control<QTreeWidget>(window, QStringLiteral("节目列表"));
  EXPECT_EQ(Rows(tree), QStringList({"|没有正在播放的频道"}));

  guide.SetChannel(QStringLiteral("CCTV1"), QString());
  guide.SetAddress(QString::fromLatin1(kAddress));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree.topLevelItemCount() == 2; }, 10000));
  const auto at = [](const QDateTime& t) { return t.toString(QStringLiteral("HH:mm")); };
  EXPECT_EQ(
      Rows(tree),
      QStringList({QStringLiteral("今天 ") + today.toString(QStringLiteral("M月d日")),
                   at(midnight.addSecs(-1800)) + u'-' + at(midnight.addSecs(1800)) +
                       QStringLiteral("|跨午夜"),
                   QStringLiteral("* ") + at(noon.addSecs(-600)) + u'-' + at(noon.addSecs(1800)) +
                       QStringLiteral("|午间新闻"),
                   QStringLiteral("明天 ") + today.addDays(1).toString(QStringLiteral("M月d日")),
                   at(midnight.addDays(1).addSecs(8 * 3600)) + u'-' +
                       at(midnight.addDays(1).addSecs(9 * 3600)) + QStringLiteral("|明天的")}));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("节目单 - CCTV1"));

  guide.SetChannel(QStringLiteral("没有的频道"), QString());
  EXPECT_EQ(Rows(tree), QStringList({"|没有这个频道的节目单"}));
}

// The main window's menu opens the window; the next programme is the status line's tip.
using ProgrammeGuideMenuTest = test::MainWindowTest;

TEST_F(ProgrammeGuideMenuTest, TheMenuOpensTheGuideAndTheStatusLineTipsTheNextProgramme) {
  Start();
  ShowWindows();
  test::MenuItem(window(), QStringLiteral("&G.节目单")).trigger();
  auto& shown = test::Control<ProgrammeGuideWindow>(window(), QStringLiteral("节目单"));
  EXPECT_TRUE(shown.isVisible());
  EXPECT_EQ(Rows(test::Control<QTreeWidget>(shown, QStringLiteral("节目列表"))),
            QStringList({"|没有正在播放的频道"}));

  program().status().ShowProgramme(QStringLiteral("新闻联播"), QStringLiteral("19:30 天气预报"));
  EXPECT_EQ(control<QLabel>(QStringLiteral("标签_状态")).toolTip(),
            QStringLiteral("下一节目: 19:30 天气预报"));
  program().status().ShowProgramme(QString(), QString());
  EXPECT_EQ(control<QLabel>(QStringLiteral("标签_状态")).toolTip(), QString());
}

}  // namespace
}  // namespace quenvox
