// RotateAd runs every five seconds on the whole of data/ad.ini: it reads and parses the file once
// and looks every title up in section AD through one index. It is measured beside the least any
// rotation must do with the same file: read it, take it as text and split it into lines; and
// beside less still: read it and find its line ends in the bytes.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_paths.h"
#include "core/text.h"
#include "online/ad_rotator.h"

namespace {

constexpr int kEntries = 10000;

// A program directory whose data/ad.ini holds kEntries advertisements with Chinese titles.
class AdListDirectory {
 public:
  AdListDirectory() {
    quenvox::SetProgramDirectory(dir_.path());
    QByteArray file = "[AD]\r\n";
    const QByteArray title = quenvox::EncodeGbk(u"新版本发布广告第");
    for (int i = 0; i < kEntries; ++i) {
      file += title + QByteArray::number(i) + "=http://www.example.com/ombrel/page" +
              QByteArray::number(i) + ".htm?from=ad&n=" + QByteArray::number(i) + "\r\n";
    }
    QFile::remove(quenvox::AdListPath());
    QDir().mkpath(dir_.filePath(QStringLiteral("data")));
    QFile f(quenvox::AdListPath());
    ok_ = f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
  }
  ~AdListDirectory() { quenvox::SetProgramDirectory(QString()); }
  bool ok() const { return ok_; }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

void BM_ReadAndSplit(benchmark::State& state) {
  const AdListDirectory dir;
  if (!dir.ok()) state.SkipWithError("cannot write data/ad.ini");
  for (auto _ : state) {
    QFile f(quenvox::AdListPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) state.SkipWithError("cannot read");
    const QStringList lines = quenvox::DecodeText(f.readAll()).split(QStringLiteral("\r\n"));
    benchmark::DoNotOptimize(lines.size());
  }
}
BENCHMARK(BM_ReadAndSplit)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadAndSplitBytes(benchmark::State& state) {
  const AdListDirectory dir;
  if (!dir.ok()) state.SkipWithError("cannot write data/ad.ini");
  for (auto _ : state) {
    QFile f(quenvox::AdListPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) state.SkipWithError("cannot read");
    const QByteArray bytes = f.readAll();
    QList<QByteArrayView> lines;
    for (qsizetype pos = 0; pos <= bytes.size();) {
      qsizetype end = bytes.indexOf("\r\n", pos);
      if (end < 0) end = bytes.size();
      lines << QByteArrayView(bytes).sliced(pos, end - pos);
      pos = end + 2;
    }
    benchmark::DoNotOptimize(lines.size());
  }
}
BENCHMARK(BM_ReadAndSplitBytes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RotateAd(benchmark::State& state) {
  const AdListDirectory dir;
  if (!dir.ok()) state.SkipWithError("cannot write data/ad.ini");
  quenvox::AdRotator rotator;
  QString shown;
  QObject::connect(&rotator, &quenvox::AdRotator::adChanged,
                   [&shown](const QString& title, const QString&) { shown = title; });
  for (auto _ : state) rotator.RotateAd();
  if (shown.isEmpty()) state.SkipWithError("no advertisement shown");
}
BENCHMARK(BM_RotateAd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
