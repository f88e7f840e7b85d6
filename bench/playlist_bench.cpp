// The playlist readers on 100,000 entries (50,000 stations of two addresses each, in 500
// categories, Chinese names): one read of each format, the median time printed per format.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <vector>

#include "stations/playlist.h"

namespace {

using quenvox::PlaylistStation;
using quenvox::PlaylistWriteFormat;

// Two addresses a station make the 100,000 entries that MedianReporter prints as fixed text, so a
// change here must be made there too.
constexpr int kStations = 50'000;
constexpr int kStationsPerCategory = 100;

// Station 250 gets the path ch2, the id 250 and category 2. The quotes and the comma in each name
// make the readers deal with characters that playlist formats also use as marks.
QList<PlaylistStation> GenerateStations() {
  QList<PlaylistStation> stations;
  stations.reserve(kStations);
  for (int s = 0; s < kStations; ++s) {
    const QString address =
        QStringLiteral("http://stream.example.cn:8000/live/ch%1/index.m3u8?id=%2&q=")
            .arg(s / 100)
            .arg(s);
    stations.append({QStringLiteral("音乐之声 频道 \"%1\", 高清").arg(s),
                     {address + QStringLiteral("hq"), address + QStringLiteral("lq")},
                     QStringLiteral("华语 分类 %1").arg(s / kStationsPerCategory)});
  }
  return stations;
}

// The same stations as a channel list: a category line, then one line per station with both
// addresses.
QByteArray ChannelList(const QList<PlaylistStation>& stations) {
  QString text;
  QString category;
  for (const PlaylistStation& station : stations) {
    // Relies on the stations of one category standing together, as GenerateStations leaves them;
    // otherwise a category line would be repeated. The empty start value makes the first station
    // write its line.
    if (station.category != category) {
      category = station.category;
      text += category + QStringLiteral(",#genre#\n");
    }
    // The comma separates name from addresses here, so commas inside the name are taken out, on a
    // copy because remove changes the string in place.
    text += QString(station.name).remove(u',') + u',' + station.addresses.join(u'#') + u'\n';
  }
  return text.toUtf8();
}

// Built on the first call and then shared, so the benchmarks all read the same stations.
const QList<PlaylistStation>& Stations() {
  static const QList<PlaylistStation> stations = GenerateStations();
  return stations;
}

// The bytes arrive finished, so generating and writing them stays outside the timed loop.
void ReadBytes(benchmark::State& state, const QByteArray& bytes) {
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  for (auto _ : state) {
    const quenvox::PlaylistReading reading = quenvox::ReadPlaylist(bytes, {});
    // A reader that drops or joins stations is reported as an error instead of as a fast time.
    if (reading.stations.size() != kStations) state.SkipWithError("stations lost");
    benchmark::DoNotOptimize(reading.stations.data());
  }
}

void BM_ReadM3u8(benchmark::State& state) {
  ReadBytes(state, quenvox::WritePlaylist(PlaylistWriteFormat::M3u8, Stations()));
}

void BM_ReadPls(benchmark::State& state) {
  ReadBytes(state, quenvox::WritePlaylist(PlaylistWriteFormat::Pls, Stations()));
}

void BM_ReadXspf(benchmark::State& state) {
  ReadBytes(state, quenvox::WritePlaylist(PlaylistWriteFormat::Xspf, Stations()));
}

void BM_ReadChannelList(benchmark::State& state) {
  ReadBytes(state, ChannelList(Stations()));
}

// The repetitions are what yield a "median" aggregate, and the millisecond unit is what
// MedianReporter's "ms" relies on.
#define PLAYLIST_BENCHMARK(name) \
  BENCHMARK(name)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
PLAYLIST_BENCHMARK(BM_ReadM3u8);
PLAYLIST_BENCHMARK(BM_ReadPls);
PLAYLIST_BENCHMARK(BM_ReadXspf);
PLAYLIST_BENCHMARK(BM_ReadChannelList);

// The console output, then the median time of every benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The aggregates also include the mean and the deviation; only the median gets a line of its
      // own.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        std::printf("%-20s 100,000 entries read in %8.1f ms (median)\n",
                    run.run_name.function_name.c_str(), run.GetAdjustedRealTime());
      }
    }
  }
};

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the custom reporter can be passed in. Initialize
// removes the flags it knows from argv, so whatever is left is reported as unrecognised.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
