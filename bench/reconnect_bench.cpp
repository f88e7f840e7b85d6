// How the engine, with the program's default options, treats stations on the loopback server
// that fail:
//  - a stream that drops: time from the engine reporting the drop (play state 11) to playing again
//    (state 3), for its first drop;
//  - a station that plays 1.5 s and closes, on every connection: the requests the server logs
//    over the time watched, per minute, and the play state the engine ends in;
//  - stations that stall while opening (headers one byte a second, an endless stream without one
//    audio frame): time from the address written to "cannot open" (state 10), if it comes.
//
//   reconnect_bench [drop runs, default 5] [seconds watched per failing station, default 60]
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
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

extern "C" quenvox::MediaEngine* QuenvoxCreateEngine(const quenvox::EngineOptions& options);

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDropDeadlineMs = 30000;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<quenvox::MediaEngine> createEngine() {
  quenvox::EngineOptions options;  // the program's defaults, with null outputs
  options.audioOutput = QStringLiteral("null");
  options.videoOutput = QStringLiteral("null");
  return std::unique_ptr<quenvox::MediaEngine>(QuenvoxCreateEngine(options));
}

// Runs the event loop until `done` answers true for a reported state, or `ms` have passed.
template <typename Done>
void watch(quenvox::MediaEngine& engine, const QString& url, int ms, Done done) {
  QEventLoop loop;
  engine.setEvents({.openStateChange = {},
                    .statusChange =
                        [&] {
                          if (done(engine.playState())) loop.quit();
                        },
                    .fullScreenChange = {}});
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  engine.setURL(url);
  loop.exec();
  engine.setEvents({});
}

std::optional<double> dropToPlaying(const QString& url) {
  const std::unique_ptr<quenvox::MediaEngine> engine = createEngine();
  std::optional<Clock::time_point> dropped;
  std::optional<double> gap;
  watch(*engine, url, kDropDeadlineMs, [&](int state) {
    if (state == quenvox::kPlayReconnecting && !dropped) dropped = Clock::now();
    if (state == quenvox::kPlayPlaying && dropped) gap = secondsSince(*dropped);
    return gap.has_value();
  });
  return gap;
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void failingStation(quenvox::test::LoopbackServer& server, int seconds) {
  server.reset();
  const std::unique_ptr<quenvox::MediaEngine> engine = createEngine();
  const Clock::time_point start = Clock::now();
  int drops = 0;
  std::optional<double> gaveUp;
  watch(*engine, server.url(QStringLiteral("/drop.mp3?after=1.5&burst=0")), seconds * 1000,
        [&](int state) {
          if (state == quenvox::kPlayReconnecting) ++drops;
          if (state == quenvox::kPlayReady && !gaveUp) gaveUp = secondsSince(start);
          return false;
        });
  const qsizetype requests = server.getJson(QStringLiteral("/_requests")).array().size();
  std::printf("station playing 1.5 s per connection, watched %d s:\n", seconds);
  std::printf("  %lld requests (%.1f per minute), %d drops reported, ",
              static_cast<long long>(requests), requests * 60.0 / seconds, drops);
  if (gaveUp) {
    std::printf("gave up (state 10) after %.1f s\n", *gaveUp);
  } else {
    std::printf("still reconnecting, state %d\n", engine->playState());
  }
}

void stalledOpening(quenvox::test::LoopbackServer& server, const char* path, int seconds) {
  const std::unique_ptr<quenvox::MediaEngine> engine = createEngine();
  const Clock::time_point start = Clock::now();
  std::optional<double> cannotOpen;
  watch(*engine, server.url(QString::fromUtf8(path)), seconds * 1000, [&](int state) {
    if (state == quenvox::kPlayReady) cannotOpen = secondsSince(start);
    return cannotOpen.has_value();
  });
  if (cannotOpen) {
    std::printf("  %-22s cannot open after %.1f s\n", path, *cannotOpen);
  } else {
    std::printf("  %-22s still in state %d after %d s\n", path, engine->playState(), seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // libmpv needs it, as in the program
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;

  quenvox::test::LoopbackServer server;
  if (!server.isRunning()) {
    std::fprintf(stderr, "loopback server did not start\n");
    return 1;
  }

  std::vector<double> gaps;
  for (int i = 0; i < runs; ++i) {
    if (const std::optional<double> gap = dropToPlaying(server.url("/drop.mp3?after=3"))) {
      gaps.push_back(*gap);
    }
  }
  if (gaps.empty()) {
    std::printf("dropped stream: never playing again\n");
  } else {
    std::printf(
        "dropped stream, state 11 -> 3, %zu of %d runs: median %.3f s  min %.3f  max %.3f\n",
        gaps.size(), runs, median(gaps), *std::ranges::min_element(gaps),
        *std::ranges::max_element(gaps));
  }

  failingStation(server, seconds);

  std::printf("stations stalling while opening:\n");
  for (const char* path : {"/slow-headers.mp3", "/garbage.mp3"})
    stalledOpening(server, path, seconds);
  return 0;
}
