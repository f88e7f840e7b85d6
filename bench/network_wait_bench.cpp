// How long the program's events wait while a download gets no answer: for each download the
// program makes (both station lists, the announcement list, the update check, an information
// page), a server that accepts and never answers, and a 10 ms timer on the GUI thread whose
// lateness is recorded for 3 s; last, both lists answered with the 4 MiB of categories the update
// takes, judged while the timer runs. Prints the worst and the median lateness for each (goal: the
// worst under 100 ms, i.e. input is never held).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/app_main.h"
#include "app/program.h"
#include "core/app_paths.h"
#include "fixtures/loopback_server.h"
#include "support/controls.h"
#include "support/program_probe.h"
#include "support/scripted_engine.h"
#include "widgets/prompt.h"

namespace {

constexpr int kTickMs = 10;
constexpr int kWatchMs = 3000;

// The lateness of each tick of a 10 ms timer while `start` runs and its download waits.
std::vector<double> WatchTicks(const std::function<void()>& start) {
  std::vector<double> late;
  QElapsedTimer clock;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  qint64 due = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    late.push_back(std::max<qint64>(0, clock.elapsed() - due));
    due = clock.elapsed() + kTickMs;
  });
  clock.start();
  due = kTickMs;
  timer.start(kTickMs);
  start();
  QEventLoop loop;
  QTimer::singleShot(kWatchMs, &loop, &QEventLoop::quit);
  loop.exec();
  return late;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quenvox::PrepareApplication();
  QApplication app(argc, argv);
  quenvox::ConfigureApplication();
  quenvox::SetModuleDirectory(QStringLiteral(QUENVOX_DIST_DIR));
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  quenvox::test::LoopbackServer server;
  if (!dir.isValid() || !server.isRunning()) return 1;
  for (const char* path : {"/ombrel/radio.ini", "/ombrel/tv.ini", "/ombrel/AD.ini",
                           "/ombrel/up.ini", "/ombrel/2.htm"}) {
    server.control(QString::fromLatin1(path), QStringLiteral("hang"));
  }
  // A second server answering both lists with 4 MiB of categories and no station: the largest
  // answer the update takes, judged to its end.
  QTemporaryDir bigRoot;
  QDir(bigRoot.path()).mkpath(QStringLiteral("ombrel"));
  QByteArray categories;
  for (int i = 0; categories.size() < 4 * 1024 * 1024 - 64; ++i) {
    categories += "[c" + QByteArray::number(i) + "]\r\n";
  }
  for (const char* name : {"ombrel/radio.ini", "ombrel/tv.ini"}) {
    QFile file(bigRoot.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(categories) != categories.size()) return 1;
  }
  quenvox::test::LoopbackServer bigServer(bigRoot.path());
  if (!bigServer.isRunning()) return 1;
  quenvox::SetProgramDirectory(dir.path());
  const quenvox::ConfigStore config(dir.filePath(QStringLiteral("config.ini")));
  config.WriteText(quenvox::keys::kServer, server.url(QString()));
  quenvox::ScriptedPrompts prompts;  // the failure messages when the downloads give up
  quenvox::Program program(
      [](QWidget*) { return std::make_unique<quenvox::test::ScriptedEngine>(); });
  const quenvox::test::ProgramProbe parts(program);
  program.mainWindow().show();

  const std::pair<const char*, std::function<void()>> waits[] = {
      {"station lists", [&] { parts.listUpdater().UpdateStationLists(); }},
      {"announcements", [&] { parts.adRotator().DownloadAdList(); }},
      {"update check", [&] { parts.updateChecker().CheckForUpdate(); }},
      {"information page",
       [&] {
         quenvox::test::Control<QToolButton>(program.mainWindow(), QStringLiteral("GIF动画按钮2"))
             .click();
       }},
      {"4 MiB lists",
       [&] {
         config.WriteText(quenvox::keys::kServer, bigServer.url(QString()));
         parts.listUpdater().UpdateStationLists();
       }},
  };
  std::printf("Lateness of a 10 ms timer while a download gets no answer (%d s each):\n",
              kWatchMs / 1000);
  for (const auto& [name, start] : waits) {
    std::vector<double> late = WatchTicks(start);
    std::sort(late.begin(), late.end());
    std::printf("  %-18s worst %4.0f ms, median %3.0f ms over %zu ticks (goal: worst < 100 ms)\n",
                name, late.back(), late[late.size() / 2], late.size());
  }
  return 0;
}
