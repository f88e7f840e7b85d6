// The engine's resident memory while it changes between two stations of one kind, without the
// windows: tells whether memory that grows in a long run of the player grows in the engine.
//
//   engine_memory_bench [hls|mp3] [seconds between changes, default 2] [minutes, default 3]
//                       [polled|quiet: whether the status is read four times a second]
// Sound goes to mpv's null output unless AO names another ("" for the system's default).
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/engine_loader.h"
#include "engine/media_engine.h"
#include "fixtures/loopback_server.h"

extern "C" quenvox::MediaEngine* QuenvoxCreateEngine(const quenvox::EngineOptions& options);

namespace {

double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // libmpv needs it, as in the program
  const bool hls = argc <= 1 || QByteArray(argv[1]) != "mp3";
  const double changeSeconds = argc > 2 ? std::atof(argv[2]) : 2;
  const double minutes = argc > 3 ? std::atof(argv[3]) : 3;
  const bool polls = argc <= 4 || QByteArray(argv[4]) != "quiet";

  quenvox::test::LoopbackServer server;
  if (!server.isRunning()) {
    std::fprintf(stderr, "loopback server did not start\n");
    return 1;
  }
  const QString path = hls ? QStringLiteral("/hls-live/index.m3u8?station=")
                           : QStringLiteral("/stream.mp3?station=");
  quenvox::EngineOptions options;
  options.audioOutput =
      qEnvironmentVariableIsSet("AO") ? qEnvironmentVariable("AO") : QStringLiteral("null");
  options.videoOutput = QStringLiteral("null");
  // As in the program: the loader creates the engine on a worker thread ahead of the first play.
  auto engine = std::make_unique<quenvox::EngineLoader>(&QuenvoxCreateEngine, options);
  engine->setAutoStart(false);
  engine->preload();
  engine->setEvents(
      {.openStateChange = [](int) {}, .statusChange = [] {}, .fullScreenChange = [](bool) {}});

  int changes = 0;
  QTimer change;
  const auto next = [&] {
    engine->setURL(server.url(path + QString::number(changes++ % 2)));
    engine->play();
  };
  QObject::connect(&change, &QTimer::timeout, next);
  change.start(static_cast<int>(changeSeconds * 1000));
  QTimer::singleShot(0, next);  // the first station at once
  // What the status line and the tray read while playing.
  QTimer status;
  QObject::connect(&status, &QTimer::timeout, [&] {
    if (!polls) return;
    engine->currentPosition();
    engine->currentPositionString();
    engine->volume();
    engine->balance();
    engine->bufferingProgress();
    engine->currentMedia();
  });
  status.start(250);
  QTimer sample;
  int minute = 0;
  QObject::connect(&sample, &QTimer::timeout, [&] {
    std::printf("minute %3d  changes %5d  play state %2d  rss %7.1f MB\n", ++minute, changes,
                engine->playState(), residentMegabytes());
    std::fflush(stdout);
    if (minute >= minutes) app.quit();
  });
  sample.start(60000);
  return app.exec();
}
