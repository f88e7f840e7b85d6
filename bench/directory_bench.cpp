// The station directory window against the loopback fake of the directory
// (tests/fixtures/directory_fake.py): the result list filled with 10,000 results (time and the
// heap the rows take), how long the event loop went without a turn while an answer of 100,000
// results or of 20 MB was read (input waits no longer than that), and search-to-results for one
// page of 100. Prints medians.
#include <malloc.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include "core/app_paths.h"
#include "gui_gap.h"
#include "online/logo_cache.h"
#include "online/station_directory.h"
#include "shell/directory_window.h"
#include "stations/station_selection.h"
#include "support/directory_fake.h"

namespace {

constexpr int kRuns = 11;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Heap bytes in use, in KiB: what the rows take, whatever the allocator keeps for reuse.
long HeapInUseKiB() {
  return static_cast<long>(mallinfo2().uordblks / 1024);
}

// Searches and waits for the answer; returns the longest time in ms the event loop went
// without running a timer meanwhile.
double SearchAndMeasureStall(quenvox::StationDirectory& directory, double* elapsedMs) {
  QSignalSpy appended(&directory, &quenvox::StationDirectory::resultsAppended);
  QSignalSpy failed(&directory, &quenvox::StationDirectory::searchFailed);
  QElapsedTimer clock;
  clock.start();
  const quenvox::bench::GuiThreadGap gap;
  directory.Search({});
  if (!QTest::qWaitFor([&] { return !appended.isEmpty() || !failed.isEmpty(); }, 60000)) {
    std::printf("no answer\n");
  }
  if (elapsedMs) *elapsedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  QTest::qWait(50);  // the window's fill counts, too
  return static_cast<double>(gap.longestMs());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  quenvox::SetModuleDirectory(QStringLiteral(QUENVOX_DIST_DIR));
  quenvox::test::DirectoryFake fake;
  if (fake.port() == 0) return 1;
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  QFile config(dir.filePath(QStringLiteral("config.ini")));
  if (!config.open(QIODevice::WriteOnly)) return 1;
  config.write("[Directory]\r\nServer=" + fake.url().toLatin1() + "\r\n");
  config.close();
  quenvox::SetProgramDirectory(dir.path());
  quenvox::BuildAppPaths();

  quenvox::StationSelection selection;
  quenvox::StationDirectory directory;
  quenvox::LogoCache logos(dir.filePath(QStringLiteral("logos")));
  quenvox::DirectoryWindow window(directory, logos, selection, nullptr);
  window.Open();
  auto* results = window.findChild<QTreeWidget*>(QStringLiteral("列表_目录结果"));

  // Search-to-results for one page of the 250 stations.
  std::vector<double> searches;
  for (int run = 0; run < kRuns * 2; ++run) {
    double elapsed = 0;
    SearchAndMeasureStall(directory, &elapsed);
    searches.push_back(elapsed);
  }
  std::printf("search to results (100 of 250, loopback): median %.1f ms\n", Median(searches));

  fake.control(QStringLiteral("/_mode?mode=many"));
  std::vector<double> stalls;
  for (int run = 0; run < 5; ++run) stalls.push_back(SearchAndMeasureStall(directory, nullptr));
  std::printf(
      "answer of 100,000 results (10,000 shown): %d rows, longest event-loop stall %.0f ms "
      "(median of 5)\n",
      results->topLevelItemCount(), Median(stalls));

  std::vector<double> fills;
  long growth = 0;
  for (int run = 0; run < kRuns; ++run) {
    Q_EMIT directory.resultsReplaced();
    QCoreApplication::processEvents();
    const long before = HeapInUseKiB();
    QElapsedTimer clock;
    clock.start();
    Q_EMIT directory.resultsAppended(0);
    fills.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    growth = std::max(growth, HeapInUseKiB() - before);
  }
  std::printf("result list filled with %d results: median %.1f ms, rows take %ld KiB\n",
              results->topLevelItemCount(), Median(fills), growth);

  fake.control(QStringLiteral("/_mode?mode=huge"));
  stalls.clear();
  for (int run = 0; run < 3; ++run) stalls.push_back(SearchAndMeasureStall(directory, nullptr));
  std::printf("answer of 20 MB: longest event-loop stall %.0f ms (median of 3)\n", Median(stalls));
  quenvox::SetProgramDirectory(QString());
  return 0;
}
