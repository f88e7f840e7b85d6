// RotateAd runs every five seconds on the whole of data/ad.ini: it reads the file, finds its
// entries in one pass and looks the chosen entry's title up in section AD in one more. It is
// measured beside the least any rotation must do with the same file: read it, take it as text
// and split it into lines; and beside less still: read it and find its line ends in the bytes.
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
    quenvox::BuildAppPaths();
    QByteArray file = "[AD]\r\n";
    const QByteArray title = quenvox::EncodeGbk(u"新版本发布广告第");
    for (int i = 0; i < kEntries; ++i) {
      file += title + QByteArray::number(i) + "=http://www.example.com/ombrel/page" +
              QByteArray::number(i) + ".htm?from=ad&n=" + QByteArray::number(i) + "\r\n";
    }
    QFile::remove(quenvox::Paths().adListPath);
    QDir().mkpath(dir_.filePath(QStringLiteral("data")));
    QFile f(quenvox::Paths().adListPath);
    ok_ = f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
  }
  ~AdListDirectory() {
    quenvox::SetProgramDirectory(QString());
    quenvox::ClearAppPaths();
  }
  bool ok() const { return ok_; }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

// The whole of data/ad.ini, as a rotation reads it.
QByteArray ReadAdListFile(benchmark::State& state) {
  QFile f(quenvox::Paths().adListPath);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) state.SkipWithError("cannot read");
  return f.readAll();
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_ReadAndSplit(benchmark::State& state) {
  const AdListDirectory dir;
  if (!dir.ok()) state.SkipWithError("cannot write data/ad.ini");
  for (auto _ : state) {
    const QStringList lines =
        quenvox::DecodeText(ReadAdListFile(state)).split(QStringLiteral("\r\n"));
    benchmark::DoNotOptimize(lines.size());
  }
}
BENCHMARK(BM_ReadAndSplit)->Apply(Configure);

// Line ends found as RotateAd finds them: every LF, and the CR before it.
void BM_ReadAndSplitBytes(benchmark::State& state) {
  const AdListDirectory dir;
  if (!dir.ok()) state.SkipWithError("cannot write data/ad.ini");
  for (auto _ : state) {
    const QByteArray bytes = ReadAdListFile(state);
    QList<QByteArrayView> lines;
    qsizetype begin = 0;
    for (qsizetype lf = bytes.indexOf('\n'); lf >= 0; lf = bytes.indexOf('\n', lf + 1)) {
      if (lf == 0 || bytes[lf - 1] != '\r') continue;
      lines << QByteArrayView(bytes).sliced(begin, lf - 1 - begin);
      begin = lf + 1;
    }
    lines << QByteArrayView(bytes).sliced(begin);
    benchmark::DoNotOptimize(lines.size());
  }
}
BENCHMARK(BM_ReadAndSplitBytes)->Apply(Configure);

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
BENCHMARK(BM_RotateAd)->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
