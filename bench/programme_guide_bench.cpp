// Reading a 50 MB XMLTV guide (500 channels, four days of programmes with descriptions, made at
// bench time), plain and gzip: the time of a read, the memory the read guide keeps, and the peak
// resident memory the read adds. Then the read as the program does it, on the guide service's
// worker thread, with the longest time the GUI thread went without answering meanwhile (a timer
// due every millisecond measures it).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

#include "gui_gap.h"
#include "online/programme_guide.h"
#include "online/programme_guide_service.h"
#include "support/xmltv.h"

namespace {

using namespace quenvox;

constexpr int kChannels = 500;
constexpr qint64 kTargetBytes = 50LL * 1000 * 1000;
constexpr int kSlotSeconds = 20 * 60;
constexpr char kAddress[] = "http://127.0.0.1:9/guide.xml";

const qint64 kNowMs = QDateTime::currentMSecsSinceEpoch();

struct Files {
  QTemporaryDir dir;
  QString plain;
  QString gzip;
  qint64 plainBytes = 0;
  qint64 gzipBytes = 0;
};

// Channel by channel, programmes from a day and a half back, until the file is 50 MB.
const Files& GuideFiles() {
  static Files* files = [] {
    auto* f = new Files;
    f->plain = f->dir.filePath(QStringLiteral("guide.xml"));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (int c = 0; c < kChannels; ++c) {
      xml += "<channel id=\"ch" + QByteArray::number(c) + "\"><display-name>频道 " +
             QByteArray::number(c) + "</display-name></channel>\n";
    }
    const qint64 perChannel = (kTargetBytes - xml.size()) / kChannels;
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(kNowMs - 36LL * 3600 * 1000, Qt::UTC);
    const QByteArray description =
        "本期节目为您带来国内外最新消息，以及各地天气、交通与生活服务信息，敬请收看。";
    for (int c = 0; c < kChannels; ++c) {
      const QByteArray id = "ch" + QByteArray::number(c);
      const qint64 end = xml.size() + perChannel;
      for (int slot = 0; xml.size() < end; ++slot) {
        const QDateTime start = first.addSecs(qint64{slot} * kSlotSeconds);
        xml += test::XmltvProgramme(id, test::XmltvTime(start, 480),
                                    test::XmltvTime(start.addSecs(kSlotSeconds), 480),
                                    "新闻联播 第" + QByteArray::number(slot) + "期", description);
      }
    }
    xml += "</tv>\n";
    QFile plain(f->plain);
    plain.open(QIODevice::WriteOnly);
    plain.write(xml);
    f->plainBytes = xml.size();
    f->gzip = f->dir.filePath(QStringLiteral("guide.xml.gz"));
    QFile gzip(f->gzip);
    gzip.open(QIODevice::WriteOnly);
    const QByteArray packed = test::Gzip(xml);
    gzip.write(packed);
    f->gzipBytes = packed.size();
    return f;
  }();
  return *files;
}

// The most a read keeps: programmes up to the bound, all in the window kept, every title as
// long as kept (one more programme than the bound, so that the read stops there).
const QString& WorstCaseFile() {
  static const QString path = [] {
    const QString file = GuideFiles().dir.filePath(QStringLiteral("worst.xml"));
    QByteArray xml = "<tv>\n";
    const QByteArray title = QString(GuideLimits::kMaxTitleLength, QChar(0x8282)).toUtf8();
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(kNowMs - 20LL * 3600 * 1000, Qt::UTC);
    const int perChannel = GuideLimits{}.maxProgrammes / kChannels;
    for (int c = 0; c <= kChannels; ++c) {
      const QByteArray id = "ch" + QByteArray::number(c);
      for (int slot = 0; slot < perChannel; ++slot) {
        const QDateTime start = first.addSecs(qint64{slot} * 600);
        xml += test::XmltvProgramme(id, test::XmltvTime(start, 0),
                                    test::XmltvTime(start.addSecs(600), 0), title);
      }
    }
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(xml + "</tv>\n");
    return file;
  }();
  return path;
}

GuideLimits Window() {
  GuideLimits limits;
  limits.keepFromMs = kNowMs - 26LL * 3600 * 1000;
  limits.keepUntilMs = kNowMs + 50LL * 3600 * 1000;
  return limits;
}

long StatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLong();
  }
  return 0;
}

void ResetPeakResident() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void ReadGuide(benchmark::State& state, const QString& path, qint64 fileBytes) {
  size_t programmes = 0;
  double keptMb = 0;
  double peakMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    const long residentBefore = StatusKb("VmRSS:");
    ResetPeakResident();
    state.ResumeTiming();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    ProgrammeGuide guide = ReadProgrammeGuide(file, Window());
    state.PauseTiming();
    keptMb = static_cast<double>(mallinfo2().uordblks - before) / 1e6;
    peakMb = static_cast<double>(StatusKb("VmHWM:") - residentBefore) / 1e3;
    programmes = 0;
    for (const GuideChannel& channel : guide.channels) programmes += channel.programmes.size();
    guide = {};
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
  state.counters["programmes_kept"] = static_cast<double>(programmes);
  state.counters["kept_MB"] = keptMb;
  state.counters["peak_added_MB"] = peakMb;
}

void BM_ReadPlain(benchmark::State& state) {
  ReadGuide(state, GuideFiles().plain, GuideFiles().plainBytes);
}
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ReadGzip(benchmark::State& state) {
  ReadGuide(state, GuideFiles().gzip, GuideFiles().gzipBytes);
}
BENCHMARK(BM_ReadGzip)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ReadWorstCase(benchmark::State& state) {
  ReadGuide(state, WorstCaseFile(), QFileInfo(WorstCaseFile()).size());
}
BENCHMARK(BM_ReadWorstCase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The cached copy of a guide read by the service as the program reads it: until the programme
// on now is told, the longest gap of the GUI thread's 1 ms timer.
void BM_ServiceReadsOnItsWorker(benchmark::State& state) {
  double longestGapMs = 0;
  for (auto _ : state) {
    QTemporaryDir cache;
    ProgrammeGuideService guide(cache.path());
    QFile::copy(GuideFiles().gzip, guide.CachePath(QString::fromLatin1(kAddress)));
    QSignalSpy told(&guide, &ProgrammeGuideService::programmeChanged);
    const bench::GuiThreadGap gap;
    guide.SetChannel(QStringLiteral("频道 7"), QString());
    guide.SetAddress(QString::fromLatin1(kAddress));
    while (told.isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    longestGapMs = std::max(longestGapMs, static_cast<double>(gap.longestMs()));
  }
  state.counters["longest_gui_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_ServiceReadsOnItsWorker)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  GuideFiles();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
