// The station search over 50,000 generated names (Chinese words with some Latin prefixes):
// building the index once, and one search per keystroke as a query is typed, by initials, by full
// pinyin and by plain text; then the same keystrokes through the station finder over a radio list
// of those 50,000 stations in 250 categories, which also gathers the first 500 matches as the
// result rows the window shows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <random>

#include "core/app_paths.h"
#include "core/text.h"
#include "stations/station_finder.h"
#include "stations/station_search.h"

namespace {

constexpr int kNames = 50000;

const QStringList& Names() {
  static const QStringList names = [] {
    std::mt19937 random(20261214);
    // Words of station names and the Latin prefixes some of them carry.
    const QStringList words{"中国", "之声", "经济", "音乐", "新闻", "交通", "广播", "电台",
                            "北京", "上海", "天津", "重庆", "河南", "湖北", "江苏", "浙江",
                            "文艺", "都市", "体育", "故事", "生活", "频道", "综合", "农村",
                            "旅游", "城市", "环球", "资讯", "华夏", "民族", "戏曲", "评书"};
    const QStringList latin{"", "", "", "CRI", "FM", "AM", "CCTV-", "HIT FM "};
    QStringList out;
    out.reserve(kNames);
    for (int i = 0; i < kNames; ++i) {
      QString name = latin[static_cast<qsizetype>(random() % latin.size())];
      for (int w = 2 + static_cast<int>(random() % 3); w > 0; --w) {
        name += words[static_cast<qsizetype>(random() % words.size())];
      }
      out << name + QString::number(random() % 1000);
    }
    return out;
  }();
  return names;
}

void BM_BuildIndex(benchmark::State& state) {
  const QStringList& names = Names();
  for (auto _ : state) {
    quenvox::StationSearchIndex index(names);
    benchmark::DoNotOptimize(&index);
  }
  state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// One iteration is one keystroke: the query is typed one character at a time, over and over, and
// the index is searched for what is typed so far.
void BM_SearchPerKeystroke(benchmark::State& state, const QString& query) {
  const quenvox::StationSearchIndex index(Names());
  qsizetype typed = 0;
  qsizetype found = 0;
  for (auto _ : state) {
    typed = typed % query.size() + 1;
    found = index.Search(query.left(typed)).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches_for_whole_query"] = static_cast<double>(index.Search(query).size());
}
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, initials, QStringLiteral("zgzs"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, full_pinyin, QStringLiteral("jingjizhisheng"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, mixed, QStringLiteral("crihuanqiu"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, chinese_text, QStringLiteral("交通广播"))
    ->Unit(benchmark::kMicrosecond);

// The radio list of the names, written once into a temporary program directory.
bool WriteStationList(const QString& dir) {
  constexpr int kCategories = 250;
  const QStringList& names = Names();
  QString text;
  for (int c = 0; c < kCategories; ++c) {
    text += QStringLiteral("[分类%1]\r\n").arg(c);
    for (qsizetype i = c; i < names.size(); i += kCategories) {
      text += names[i] + QStringLiteral("=http://stream.example.cn/%1\r\n").arg(i);
    }
  }
  QFile file(dir + QStringLiteral("/data/radio.ini"));
  return file.open(QIODevice::WriteOnly) && file.write(quenvox::EncodeGbk(text)) > 0;
}

// One iteration is one keystroke through the finder, as the window asks for it: the search and the
// matches it keeps. The lists are gathered before the first iteration.
void BM_FindPerKeystroke(benchmark::State& state, const QString& query) {
  quenvox::StationSelection selection;
  selection.FillCategoryLists();
  quenvox::StationFinder finder(selection);
  finder.Search(query);
  qsizetype typed = 0;
  for (auto _ : state) {
    typed = typed % query.size() + 1;
    finder.Search(query.left(typed));
    benchmark::DoNotOptimize(finder.matches().size());
  }
  finder.Search(query);
  state.counters["matches_for_whole_query"] = finder.matchCount();
}
BENCHMARK_CAPTURE(BM_FindPerKeystroke, initials, QStringLiteral("zgzs"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPerKeystroke, full_pinyin, QStringLiteral("jingjizhisheng"))
    ->Unit(benchmark::kMicrosecond);

// Reading the station list and building the index, as the first search after a change does.
void BM_GatherAfterChange(benchmark::State& state) {
  quenvox::StationSelection selection;
  selection.FillCategoryLists();
  for (auto _ : state) {
    quenvox::StationFinder finder(selection);
    finder.Search(QStringLiteral("z"));
    benchmark::DoNotOptimize(finder.matchCount());
  }
}
BENCHMARK(BM_GatherAfterChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("data")) ||
      !WriteStationList(dir.path())) {
    return 1;
  }
  quenvox::SetProgramDirectory(dir.path());
  quenvox::BuildAppPaths();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
