// Filling the station list window from a list of 10,000 stations in 200 categories (about
// 1 MB), the largest category holding 1,000: FillCategoryLists (both category lists and the
// first category's stations) plus choosing the largest category, as a user's start
// and click cost them. Prints the median of 21 runs; the goal is under 50 ms.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include "app/program.h"
#include "core/app_paths.h"
#include "core/text.h"
#include "support/controls.h"
#include "support/program_probe.h"
#include "support/scripted_engine.h"

namespace {

constexpr int kCategories = 200;
constexpr int kStations = 10000;
constexpr int kLargest = 1000;
constexpr int kRuns = 21;

QByteArray GenerateList() {
  QString text;
  const int others = (kStations - kLargest) / (kCategories - 1);
  for (int c = 0; c < kCategories; ++c) {
    text += QStringLiteral("[华语音乐分类 第%1组]\r\n").arg(c, 3, 10, QChar(u'0'));
    const int count = c == kCategories / 2 ? kLargest : others;
    for (int s = 0; s < count; ++s) {
      text += QStringLiteral("音乐之声频道 %1-%2=http://stream.example.cn/live/%1/%2.m3u8\r\n")
                  .arg(c)
                  .arg(s);
    }
  }
  return quenvox::EncodeGbk(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  for (const char* name : {"data/radio.ini", "data/tv.ini"}) {
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(GenerateList());
  }
  quenvox::SetProgramDirectory(dir.path());
  // The whole program, so that the station list window shows every fill as it does for a user.
  quenvox::Program program(
      [](QWidget*) { return std::make_unique<quenvox::test::ScriptedEngine>(); });
  quenvox::StationSelection& selection = quenvox::test::ProgramProbe(program).selection();

  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    selection.FillCategoryLists();
    selection.SelectCategory(quenvox::ListPage::Radio, kCategories / 2);
    ms.push_back(timer.nsecsElapsed() / 1e6);
  }
  const auto& stations =
      quenvox::test::Control<QListWidget>(program.mainWindow(), QStringLiteral("列表框电台项目"));
  if (stations.count() != kLargest) return 1;
  std::sort(ms.begin(), ms.end());
  std::printf("FillCategoryLists + FillStationList of the largest category (%d stations):\n",
              kLargest);
  std::printf("  median %.2f ms, min %.2f, max %.2f over %d runs (goal: under 50 ms)\n",
              ms[ms.size() / 2], ms.front(), ms.back(), kRuns);
  return 0;
}
