// What showing playback progress costs the player itself, without the engine's work: while a
// long file plays, the window's half-second timer puts the engine's position into the time label
// and the progress slider (both change once a second) and the window repaints them; the scripted
// engine moves on by half a second after each tick. The figure is this thread's CPU time per
// second of playback, the median of 5 runs of 20 s, on the platform QT_QPA_PLATFORM names: under
// xcb the repaints reach an X server as they do for a user (bench/run.sh uses Xvfb if it can).
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/app_main.h"
#include "app/program.h"
#include "core/app_paths.h"
#include "support/controls.h"
#include "support/program_probe.h"
#include "support/scripted_engine.h"

namespace {

constexpr int kRuns = 5;
constexpr int kRunSeconds = 20;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool CopyShippedFiles(const QString& to) {
  const QDir dist(QStringLiteral(QUENVOX_DIST_DIR));
  if (!QDir(to).mkpath(QStringLiteral("skin"))) return false;
  QStringList names{QStringLiteral("config.ini")};
  const QDir skins(dist.filePath(QStringLiteral("skin")));
  for (const QString& skin : skins.entryList({QStringLiteral("*.she")}, QDir::Files)) {
    names << QStringLiteral("skin/") + skin;
  }
  for (const QString& name : names) {
    if (!QFile::copy(dist.filePath(name), QDir(to).filePath(name))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quenvox::PrepareApplication();
  QApplication app(argc, argv);
  quenvox::ConfigureApplication();
  QTemporaryDir dir;
  if (!dir.isValid() || !CopyShippedFiles(dir.path())) {
    std::fprintf(stderr, "status_tick_bench: cannot copy the shipped files from %s\n",
                 QUENVOX_DIST_DIR);
    return 1;
  }
  quenvox::SetProgramDirectory(dir.path());
  quenvox::test::ScriptedEngine* engine = nullptr;
  quenvox::Program program([&engine](QWidget*) {
    auto scripted = std::make_unique<quenvox::test::ScriptedEngine>();
    engine = scripted.get();
    return scripted;
  });
  const quenvox::test::ProgramProbe parts(program);
  quenvox::MainWindow& window = program.mainWindow();
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  parts.playback().OpenMedia(QStringLiteral("http://127.0.0.1:9/long.mp3"));  // not fetched
  engine->media.length = 36000;
  engine->setPlayState(quenvox::kPlayPlaying);  // starts the half-second timer
  // The now-playing line comes once, before the measured runs.
  if (!QTest::qWaitFor([&] { return !parts.status().nowPlayingClock().isActive(); })) return 1;
  const QTimer& clock = parts.status().realTimeClock();
  // After each tick the engine moves on by the timer's interval, as a playing engine would.
  QObject::connect(&clock, &QTimer::timeout, &window, [&clock, engine] {
    engine->position += clock.interval() / 1000.0;
    const int seconds = static_cast<int>(engine->position);
    engine->positionString = QString::asprintf("%02d:%02d", seconds / 60 % 60, seconds % 60);
  });

  std::vector<double> perSecond;
  for (int run = 0; run < kRuns; ++run) {
    const double start = ThreadCpuMs();
    QEventLoop loop;  // not QTest::qWait, which wakes every few milliseconds
    QTimer::singleShot(kRunSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    perSecond.push_back((ThreadCpuMs() - start) / kRunSeconds);
  }
  if (quenvox::test::Control<QSlider>(window, QStringLiteral("进度滑块条")).value() == 0) return 1;
  std::sort(perSecond.begin(), perSecond.end());
  std::printf("Time label and progress slider, %s platform:\n",
              qPrintable(QGuiApplication::platformName()));
  std::printf("  median %.3f ms of CPU per second of playback, min %.3f, max %.3f over %d runs\n",
              perSecond[perSecond.size() / 2], perSecond.front(), perSecond.back(), kRuns);
  return 0;
}
