// Time from a play request to playback on the loopback endless MP3 stream: our engine (address
// written → statusChange with play state 3, including the hop to the GUI thread) against a bare
// libmpv client (loadfile → first MPV_EVENT_PLAYBACK_RESTART, waiting on mpv_wait_event). Runs
// alternate so that both see the same machine load. Goal: median ratio at most 1.10.
//
//   engine_start_bench [runs per side, default 20]
#include <mpv/client.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/media_engine.h"
#include "fixtures/loopback_server.h"

// C linkage carries no parameter types, so the linker won't notice if this declaration and the
// engine's definition drift apart.
extern "C" quenvox::MediaEngine* QuenvoxCreateEngine(const quenvox::EngineOptions& options);

namespace {

using Clock = std::chrono::steady_clock;
// Limit for one run on either side. A run that reaches it returns no value, and main counts it as
// failed.
constexpr int kDeadlineMs = 20000;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each run builds an engine of its own before the clock starts, so creating it isn't timed. The
// status callback stores the time and ends the event loop; if the deadline ends the loop first,
// the result stays empty.
std::optional<double> engineRun(const QString& url) {
  quenvox::EngineOptions options;
  options.audioOutput = QStringLiteral("null");
  options.videoOutput = QStringLiteral("null");
  std::unique_ptr<quenvox::MediaEngine> engine(QuenvoxCreateEngine(options));
  QEventLoop loop;
  std::optional<double> elapsed;
  Clock::time_point start;
  engine->setEvents({.openStateChange = {},
                     .statusChange =
                         [&] {
                           if (engine->playState() != quenvox::kPlayPlaying) return;
                           elapsed = millisecondsSince(start);
                           loop.quit();
                         },
                     .fullScreenChange = {}});
  // The loop is the timer's context object, so a deadline left over from a finished run is dropped
  // with its loop and can't cut a later run short.
  QTimer::singleShot(kDeadlineMs, &loop, &QEventLoop::quit);
  // Started before setURL, so the time spent inside that call counts too.
  start = Clock::now();
  engine->setURL(url);
  loop.exec();
  return elapsed;
}

// The counterpart of engineRun: the handle is created and initialised before the clock starts, and
// the null outputs are the same. It needs no Qt event loop, since it takes the events from libmpv
// on this thread.
std::optional<double> bareRun(const QString& url) {
  mpv_handle* mpv = mpv_create();
  if (!mpv) return std::nullopt;
  // These are set before mpv_initialize because config and load-scripts are read during it. Each
  // text is cut at its first equals sign: "ao=null" gives the name "ao" and the value "null".
  for (const char* option : {"config=no", "load-scripts=no", "ao=null", "vo=null", "idle=yes"}) {
    const QByteArray text(option);
    const qsizetype eq = text.indexOf('=');
    mpv_set_option_string(mpv, text.left(eq).constData(), text.mid(eq + 1).constData());
  }
  std::optional<double> elapsed;
  if (mpv_initialize(mpv) >= 0) {
    const QByteArray address = url.toUtf8();
    const char* args[] = {"loadfile", address.constData(), nullptr};
    const Clock::time_point start = Clock::now();
    mpv_command_async(mpv, 0, args);
    while (millisecondsSince(start) < kDeadlineMs) {
      // Waits at most one second, so the deadline is checked again even when nothing happens; a
      // run can overstep it by about that second.
      const mpv_event* event = mpv_wait_event(mpv, 1.0);
      if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
        elapsed = millisecondsSince(start);
        break;
      }
      // The file ended before playback began, so waiting longer is pointless; the run returns
      // empty and counts as failed.
      if (event->event_id == MPV_EVENT_END_FILE) break;
    }
  }
  mpv_terminate_destroy(mpv);
  return elapsed;
}

// Takes a copy because it sorts. The list must not be empty: for no values, mid - 1 would wrap
// around. For 4, 1, 3, 2 the sorted middle pair is 2 and 3, giving 2.5.
double median(std::vector<double> values) {
  std::ranges::sort(values);
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // libmpv needs it, as in the program
  // atoi gives 0 for text that is no number, which the lower bound turns into one run.
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

  quenvox::test::LoopbackServer server;
  if (!server.isRunning()) {
    std::fprintf(stderr, "loopback server did not start\n");
    return 1;
  }
  const QString url = server.url(QStringLiteral("/stream.mp3"));

  // One untimed run each first: library start-up costs land on neither side.
  engineRun(url);
  bareRun(url);

  std::vector<double> engine;
  std::vector<double> bare;
  int failures = 0;
  // Even passes run the engine and odd ones bare libmpv, so 20 runs a side make 40 passes.
  for (int i = 0; i < 2 * runs; ++i) {
    const std::optional<double> ms = (i % 2 == 0) ? engineRun(url) : bareRun(url);
    // A failed run isn't repeated; its side just has one value fewer, and the count covers both
    // sides together.
    if (!ms) {
      ++failures;
      continue;
    }
    (i % 2 == 0 ? engine : bare).push_back(*ms);
  }
  // median and the dereferenced min_element and max_element below need at least one value on each
  // side.
  if (engine.empty() || bare.empty()) {
    std::fprintf(stderr, "no successful runs (%d failures)\n", failures);
    return 1;
  }
  const double engineMedian = median(engine);
  const double bareMedian = median(bare);
  const double ratio = engineMedian / bareMedian;
  std::printf("play request to playing, /stream.mp3 on loopback, %d runs each (%d failed)\n", runs,
              failures);
  std::printf("  engine (setURL -> statusChange 3): median %7.2f ms  min %7.2f  max %7.2f\n",
              engineMedian, *std::ranges::min_element(engine), *std::ranges::max_element(engine));
  std::printf("  bare libmpv (loadfile -> restart): median %7.2f ms  min %7.2f  max %7.2f\n",
              bareMedian, *std::ranges::min_element(bare), *std::ranges::max_element(bare));
  // With medians of 105 ms and 100 ms the ratio is 1.050 and prints "ok". Missing the goal changes
  // only this text, not the exit code.
  std::printf("  ratio of medians: %.3f (goal <= 1.10) %s\n", ratio, ratio <= 1.10 ? "ok" : "OVER");
  return 0;
}
