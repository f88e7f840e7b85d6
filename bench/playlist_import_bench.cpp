// The import of a playlist of 100,000 entries (an M3U8 of 100,000 stations with Chinese names)
// into the own stations file: the parts (read, merge, encode) and the whole import through the
// importer, with the longest time the GUI thread went without answering meanwhile (a timer due
// every millisecond measures it). The same for an IPTV playlist of 50,000 channels (tvg
// attributes, 50 groups, a user agent and referrer each) into the TV page and its side file, and
// the look-up of one channel's headers in that side file, as a channel start makes it on the GUI
// thread. Medians of 5 runs are printed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

#include "core/app_paths.h"
#include "gui_gap.h"
#include "stations/channel_extras.h"
#include "stations/own_stations.h"
#include "stations/playlist_import.h"

namespace {

using namespace quenvox;

constexpr int kEntries = 100'000;
constexpr int kChannels = 50'000;

// The category is left empty; Merged fills it in when it adds the stations.
QByteArray GeneratePlaylist() {
  QList<PlaylistStation> stations;
  stations.reserve(kEntries);
  for (int s = 0; s < kEntries; ++s) {
    stations.append({QStringLiteral("音乐之声 频道 %1").arg(s),
                     {QStringLiteral("http://stream.example.cn:8000/live/ch%1/index.m3u8?id=%2")
                          .arg(s / 100)
                          .arg(s)},
                     {}});
  }
  return WritePlaylist(PlaylistWriteFormat::M3u8, stations);
}

QByteArray GenerateIptvPlaylist() {
  QByteArray text = "#EXTM3U x-tvg-url=\"http://epg.example.cn/e.xml.gz\"\n";
  for (int c = 0; c < kChannels; ++c) {
    text += QStringLiteral(
                "#EXTINF:-1 tvg-id=\"ch%1.cn\" tvg-name=\"卫视频道 %1\" "
                "tvg-logo=\"http://logo.example.cn/%1.png\" group-title=\"分组 %2\",卫视 %1\n"
                "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (Linux; Android 10) Box/%1\n"
                "#EXTVLCOPT:http-referrer=http://www.example.cn/\n"
                "http://live.example.cn/tv/%1/index.m3u8\n")
                .arg(c)
                .arg(c % 50)
                .toUtf8();
  }
  return text;
}

const QByteArray& Playlist() {
  static const QByteArray bytes = GeneratePlaylist();
  return bytes;
}

// Parsed once from the shared Playlist bytes and kept, so BM_Merge and BM_Encode don't pay for
// reading.
const PlaylistReading& Reading() {
  static const PlaylistReading reading = ReadPlaylist(Playlist(), {});
  return reading;
}

OwnStations Merged() {
  OwnStations own;
  const QString category = own.AddCategory(QStringLiteral("导入"));
  // Each station is copied because its category is changed and it is then moved away; the shared
  // reading must stay whole for the next call.
  for (PlaylistStation station : Reading().stations) {
    station.category = category;
    own.Add(std::move(station));
  }
  return own;
}

void BM_Read(benchmark::State& state) {
  state.counters["MB"] = static_cast<double>(Playlist().size()) / 1e6;
  for (auto _ : state) {
    const PlaylistReading reading = ReadPlaylist(Playlist(), {});
    if (reading.stations.size() != kEntries) state.SkipWithError("stations lost");
  }
}

void BM_Merge(benchmark::State& state) {
  // Builds the shared reading before timing starts; otherwise the first pass would also pay for
  // generating and parsing the playlist.
  Reading();
  for (auto _ : state) benchmark::DoNotOptimize(Merged());
}

void BM_Encode(benchmark::State& state) {
  // Merged once outside the loop, so that only the encoding is timed.
  const OwnStations own = Merged();
  for (auto _ : state) benchmark::DoNotOptimize(own.Encode());
}

// The whole import, file to file, in a temporary program directory; the page in view is radio.
void RunImport(benchmark::State& state, const QByteArray& playlist, ListPage page, int count) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  SetProgramDirectory(dir.path());
  BuildAppPaths();
  const QString path = dir.filePath(QStringLiteral("list.m3u8"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(playlist) != playlist.size()) {
    state.SkipWithError("cannot write the playlist");
    return;
  }
  file.close();
  double stallMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(OwnListPath(page));
    QFile::remove(ChannelExtrasFile::DefaultPath());
    StationSelection selection;
    selection.FillCategoryLists();
    PlaylistImporter importer(selection);
    QSignalSpy finished(&importer, &PlaylistImporter::finished);
    state.ResumeTiming();
    const bench::GuiThreadGap gap;
    importer.Open(path);
    finished.wait(120'000);
    // The gap that holds the file writes ends with the outcome, before another tick comes.
    const qint64 longest = gap.longestMs();
    state.PauseTiming();
    if (finished.isEmpty() || finished[0][0].value<ImportOutcome>().imported != count ||
        finished[0][0].value<ImportOutcome>().page != page) {
      state.SkipWithError("not imported");
    }
    stallMs = std::max(stallMs, static_cast<double>(longest));
    state.ResumeTiming();
  }
  state.counters["gui_stall_ms"] = stallMs;
  SetProgramDirectory(QString());
  ClearAppPaths();
}

void BM_Import(benchmark::State& state) {
  RunImport(state, Playlist(), ListPage::Radio, kEntries);
}

void BM_ImportIptv(benchmark::State& state) {
  RunImport(state, GenerateIptvPlaylist(), ListPage::Tv, kChannels);
}

// One channel's extras out of the side file of 50,000 channels (the last one: the whole file is
// read and scanned).
void BM_ChannelLookup(benchmark::State& state) {
  QTemporaryDir dir;
  const ChannelExtrasFile file(dir.filePath(QStringLiteral("mytv_extra.ini")));
  QList<NamedChannelExtras> channels;
  for (int c = 0; c < kChannels; ++c) {
    channels.append(
        {QStringLiteral("卫视频道 %1").arg(c),
         {QStringLiteral("ch%1.cn").arg(c), QStringLiteral("http://logo.example.cn/%1.png").arg(c),
          QStringLiteral("Mozilla/5.0 (Linux; Android 10) Box/%1").arg(c),
          QStringLiteral("http://www.example.cn/")}});
  }
  const QByteArray bytes = ChannelExtrasFile::WithChannels({}, channels, {});
  WriteFileAtomically(file.path(), bytes);
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  const QString last = QStringLiteral("卫视频道 %1").arg(kChannels - 1);
  for (auto _ : state) {
    if (file.Channel(last).userAgent.isEmpty()) state.SkipWithError("channel lost");
  }
}

#define IMPORT_BENCHMARK(name) \
  BENCHMARK(name)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
IMPORT_BENCHMARK(BM_Read);
IMPORT_BENCHMARK(BM_Merge);
IMPORT_BENCHMARK(BM_Encode);
IMPORT_BENCHMARK(BM_ChannelLookup);
BENCHMARK(BM_Import)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ImportIptv)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      std::printf("%-16s %s in %8.1f ms (median)", run.run_name.function_name.c_str(),
                  run.run_name.function_name == "BM_ImportIptv" ||
                          run.run_name.function_name == "BM_ChannelLookup"
                      ? "50,000 channels"
                      : "100,000 entries",
                  run.GetAdjustedRealTime());
      const auto stall = run.counters.find("gui_stall_ms");
      if (stall != run.counters.end()) {
        std::printf(", longest GUI-thread gap %.0f ms", stall->second.value);
      }
      std::printf("\n");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the benchmarks run, since the timer and the event loop in BM_Import need an
  // application object.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
