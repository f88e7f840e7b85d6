// ReadText on a 4 KB config.ini: every window move reads the file again, so it must stay cheap.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/config_store.h"
#include "core/text.h"

namespace {

// The filler goes in before magnetism, so the key that BM_ReadTextLastKeyOfMain asks for is the
// last of [Main], with a comment line in GBK and all the Option lines ahead of it.
QByteArray FourKilobyteConfig() {
  QByteArray file = quenvox::EncodeGbk(u"[Main]\r\nSoftName=Quenvox\r\n; 设置\r\n");
  // The size is tested before each line is added, so the filler passes 4000 bytes by less than one
  // line.
  for (int i = 0; file.size() < 4000; ++i) {
    file += "Option" + QByteArray::number(i) + " = value number " + QByteArray::number(i) + "\r\n";
  }
  file += "magnetism=10\r\n[Notelist]\r\n1=http://127.0.0.1/stream\r\n";
  return file;
}

void BM_ReadTextLastKeyOfMain(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("config.ini"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the file");
  f.write(FourKilobyteConfig());
  // Closing flushes QFile's buffer; without it the store, which opens the file by path, could find
  // it short.
  f.close();
  const quenvox::ConfigStore config(path);
  for (auto _ : state) benchmark::DoNotOptimize(config.ReadInt(u"main", u"magnetism"));
}
BENCHMARK(BM_ReadTextLastKeyOfMain)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_WriteText(benchmark::State& state) {
  QTemporaryDir dir;
  const quenvox::ConfigStore config(dir.filePath(QStringLiteral("config.ini")));
  int i = 0;
  // The number rises with each pass, so no write repeats the value already stored.
  for (auto _ : state) config.WriteText(u"main", u"left", QString::number(++i));
}
BENCHMARK(BM_WriteText)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
