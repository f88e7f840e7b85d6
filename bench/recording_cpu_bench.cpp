// CPU of playing a station while recording it against playing it alone: one station plays on
// (real-time MP3 with a new title every few seconds, null sound output) and rounds of recording
// and not recording alternate, each pair in turned order so that a drift of the machine counts
// on both sides. The figure is the process' CPU time (every thread: the engine's, mpv's and the
// recorder's) per second of playback, median of the rounds.
//
//   recording_cpu_bench [rounds, default 8] [seconds per half round, default 10]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/app_paths.h"
#include "core/text.h"
#include "engine/media_engine.h"
#include "fixtures/loopback_server.h"
#include "playback/recorder.h"
#include "stations/station_selection.h"
#include "support/gbk_file.h"

extern "C" quenvox::MediaEngine* QuenvoxCreateEngine(const quenvox::EngineOptions& options);

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // libmpv needs it, as in the program
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
  const double halfSeconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10;

  QTemporaryDir programDir;
  QTemporaryDir music;
  quenvox::SetProgramDirectory(programDir.path());
  quenvox::BuildAppPaths();
  quenvox::test::WriteGbkFile(programDir.filePath(QStringLiteral("config.ini")),
                              QStringLiteral("[main]\nrecorddir=") + music.path());

  quenvox::test::LoopbackServer server;
  if (!server.isRunning()) {
    std::fprintf(stderr, "loopback server did not start\n");
    return 1;
  }
  quenvox::EngineOptions options;
  options.audioOutput = QStringLiteral("null");
  options.videoOutput = QStringLiteral("null");
  std::unique_ptr<quenvox::MediaEngine> engine(QuenvoxCreateEngine(options));
  quenvox::StationSelection selection;
  selection.setNowPlaying(QStringLiteral("Bench Radio"));
  quenvox::Recorder recorder(*engine, selection);
  // As the player status does: what plays, twice a second.
  QTimer titles;
  QObject::connect(&titles, &QTimer::timeout, [&] {
    if (engine->playState() != quenvox::kPlayPlaying) return;
    recorder.OnNowPlaying(selection.nowPlaying(),
                          quenvox::CleanTitle(engine->currentMedia().streamTitle));
  });
  titles.start(500);

  engine->setURL(server.url(QStringLiteral("/stream.mp3?title=One&title=Two&titleevery=5")));
  if (!QTest::qWaitFor([&] { return engine->playState() == quenvox::kPlayPlaying; }, 20000)) {
    std::fprintf(stderr, "the station did not play\n");
    return 1;
  }
  QTest::qWait(3000);  // past the first burst

  const auto measure = [&](bool recording) {
    if (recording) recorder.Start();
    const double cpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(static_cast<int>(halfSeconds * 1000));
    const double perSecond = (cpuSeconds() - cpu) / (wall.elapsed() / 1000.0) * 1000;
    if (recording) recorder.Stop();
    return perSecond;
  };
  std::vector<double> alone, recording, ratios;
  for (int round = 0; round < rounds; ++round) {
    const bool recordFirst = round % 2 == 1;
    const double first = measure(recordFirst);
    const double second = measure(!recordFirst);
    const double withRecording = recordFirst ? first : second;
    const double without = recordFirst ? second : first;
    alone.push_back(without);
    recording.push_back(withRecording);
    ratios.push_back(withRecording / without);
    std::printf("round %d: alone %.2f ms CPU/s, recording %.2f ms CPU/s\n", round + 1, without,
                withRecording);
  }
  std::printf("playing alone:          %.2f ms CPU per second (median of %d)\n", median(alone),
              rounds);
  std::printf("playing while recording: %.2f ms CPU per second (median of %d)\n", median(recording),
              rounds);
  std::printf("recording costs %+.1f %% (median of the paired ratios)\n",
              (median(ratios) - 1) * 100);
  if (recorder.files().isEmpty() || engine->playState() != quenvox::kPlayPlaying) {
    std::fprintf(stderr, "nothing was recorded, or playback stopped\n");
    return 1;
  }
  engine.reset();
  quenvox::ClearAppPaths();
  return 0;
}
