// The download gate of the list update on the answers that cost it most: only categories, no
// station, so every line is judged to the end. Sizes of 1 MB and 4 MiB (the most an update takes);
// the time per answer should grow with its size, and the throughput (bytes_per_second) stay.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "core/text.h"
#include "stations/station_list.h"

namespace {

// About `size` bytes of distinct category lines with Chinese names.
QByteArray CategoriesOnly(qsizetype size) {
  QByteArray list;
  list.reserve(size + 64);
  const QByteArray name = quenvox::EncodeGbk(u"华语音乐分类");
  for (int i = 0; list.size() < size; ++i) {
    list += '[' + name + QByteArray::number(i) + "]\r\n";
  }
  return list;
}

void BM_IsStationListCategoriesOnly(benchmark::State& state) {
  const QByteArray answer = CategoriesOnly(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(quenvox::IsStationList(answer));
  state.SetBytesProcessed(state.iterations() * answer.size());
}

}  // namespace

BENCHMARK(BM_IsStationListCategoriesOnly)
    ->Arg(1000 * 1000)
    ->Arg(4 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
