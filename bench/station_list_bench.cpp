// The station list reader on a list of 10,000 stations in 200 categories (about 1 MB): the
// station window reads the file anew on every click, so each read is set against a bare line scan
// of the same file (no decoding) and the ratio of the medians is printed at the end.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "stations/station_list.h"

namespace {

constexpr int kCategories = 200;
constexpr int kStationsPerCategory = 50;

QString CategoryName(int c) {
  return QStringLiteral("华语音乐分类 第%1组").arg(c, 3, 10, QChar(u'0'));
}

QString StationName(int c, int s) {
  return QStringLiteral("音乐之声 乕乚乗频道 %1-%2").arg(c).arg(s);
}

QByteArray GenerateList() {
  QString text;
  for (int c = 0; c < kCategories; ++c) {
    text += u'[' + CategoryName(c) + QStringLiteral("]\r\n");
    for (int s = 0; s < kStationsPerCategory; ++s) {
      text +=
          StationName(c, s) +
          QStringLiteral("=http://stream.example.cn:8000/live/ch%1/playlist.m3u8?id=%2&q=hq\r\n")
              .arg(c)
              .arg(c * kStationsPerCategory + s);
    }
  }
  return quenvox::EncodeGbk(text);
}

// Written once, removed when the program ends.
const QString& ListPath() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("radio.ini"));
    QFile file(p);
    if (file.open(QIODevice::WriteOnly)) file.write(GenerateList());
    return p;
  }();
  return path;
}

const QString kLastCategory = CategoryName(kCategories - 1);
const QString kLastStation = StationName(kCategories - 1, kStationsPerCategory - 1);
const QString kPassword = QString::fromUtf16(quenvox::kListPassword);

QByteArray ReadBytes() {
  QFile file(ListPath());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  return file.readAll();
}

// The bare line scan: reads the file and hands its undecoded lines (up to each LF, the CR kept)
// to `line` until it returns true.
template <typename F>
void ForEachBareLine(F line) {
  const QByteArray bytes = ReadBytes();
  for (qsizetype pos = 0; pos < bytes.size();) {
    qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) end = bytes.size();
    if (line(QByteArrayView(bytes).sliced(pos, end - pos))) return;
    pos = end + 1;
  }
}

QByteArray BareCategoryLine() {
  return quenvox::EncodeGbk(u'[' + kLastCategory + QStringLiteral("]\r"));
}

void BM_ListSections(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quenvox::ListSections(ListPath(), kPassword));
}

void BM_BareCountLines(benchmark::State& state) {
  for (auto _ : state) {
    qsizetype lines = 0;
    ForEachBareLine([&](QByteArrayView) {
      ++lines;
      return false;
    });
    benchmark::DoNotOptimize(lines);
  }
}

void BM_ListKeysOfLastCategory(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(quenvox::ListKeys(ListPath(), kPassword, kLastCategory));
  }
}

// Finds the category's line, then counts the lines after it.
void BM_BareFindCategoryLine(benchmark::State& state) {
  const QByteArray category = BareCategoryLine();
  for (auto _ : state) {
    bool found = false;
    qsizetype lines = 0;
    ForEachBareLine([&](QByteArrayView line) {
      if (found) ++lines;
      found = found || line == category;
      return false;
    });
    benchmark::DoNotOptimize(lines);
  }
}

void BM_LookupValueOfLastStation(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        quenvox::LookupValue(ListPath(), kPassword, kLastCategory, kLastStation));
  }
}

// Finds the category's line, then the station's line after it.
void BM_BareFindStationLine(benchmark::State& state) {
  const QByteArray category = BareCategoryLine();
  const QByteArray station = quenvox::EncodeGbk(kLastStation + u'=');
  for (auto _ : state) {
    bool found = false;
    QByteArrayView url;
    ForEachBareLine([&](QByteArrayView line) {
      if (found && line.startsWith(station)) url = line.sliced(station.size());
      found = found || line == category;
      return !url.isEmpty();
    });
    benchmark::DoNotOptimize(url.size());
  }
}

#define LIST_BENCHMARK(name) \
  BENCHMARK(name)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)
LIST_BENCHMARK(BM_ListSections);
LIST_BENCHMARK(BM_BareCountLines);
LIST_BENCHMARK(BM_ListKeysOfLastCategory);
LIST_BENCHMARK(BM_BareFindCategoryLine);
LIST_BENCHMARK(BM_LookupValueOfLastStation);
LIST_BENCHMARK(BM_BareFindStationLine);

// The console output, and the median real time of every benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("List file: %lld bytes\n", static_cast<long long>(ReadBytes().size()));
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const std::pair<const char*, const char*> pairs[] = {
      {"BM_ListSections", "BM_BareCountLines"},
      {"BM_ListKeysOfLastCategory", "BM_BareFindCategoryLine"},
      {"BM_LookupValueOfLastStation", "BM_BareFindStationLine"},
  };
  std::printf("\nMedian against the bare line scan (goal: within 5x)\n");
  for (const auto& [reader, bare] : pairs) {
    const auto r = reporter.medians.find(reader);
    const auto b = reporter.medians.find(bare);
    if (r == reporter.medians.end() || b == reporter.medians.end()) continue;
    std::printf("%-28s %10.1f us  %-24s %8.1f us  ratio %5.1fx\n", reader, r->second, bare,
                b->second, r->second / b->second);
  }
  return 0;
}
