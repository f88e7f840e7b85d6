// The program's start with a user's own stations file (data/myradio.ini) of 5,000 stations, in 100
// categories and in one, against none, in one process: building the program (its windows, the
// controllers and the filled lists, as the start does before the windows show) and
// FillCategoryLists alone, the part the own stations file adds to, and reading the file alone.
// Prints the median of 15 runs of each. The whole start, as a user waits for it, is measured by
// own_stations_start.py beside this file.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include "app/program.h"
#include "core/app_paths.h"
#include "core/text.h"
#include "stations/own_stations.h"
#include "stations/station_selection.h"
#include "support/program_probe.h"
#include "support/scripted_engine.h"

namespace {

constexpr int kOwnStations = 5000;
constexpr int kRuns = 15;

QByteArray OwnStationsFile(int perCategory) {
  QString text = QStringLiteral("[收藏]\r\n");
  for (int i = 0; i < kOwnStations; ++i) {
    if (i % perCategory == 0)
      text += QStringLiteral("[我的分类 %1]\r\n").arg(i / perCategory, 3, 10, QChar(u'0'));
    text += QStringLiteral("我的电台频道 %1=http://stream.example.cn/live/%1.m3u8\r\n").arg(i);
  }
  return quenvox::EncodeGbk(text);
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

struct Figures {
  double startMs;
  double fillMs;
  double parseMs;
};

Figures Measure() {
  std::vector<double> start, fill, parse;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    quenvox::Program program(
        [](QWidget*) { return std::make_unique<quenvox::test::ScriptedEngine>(); });
    start.push_back(timer.nsecsElapsed() / 1e6);
    timer.restart();
    quenvox::test::ProgramProbe(program).selection().FillCategoryLists();
    fill.push_back(timer.nsecsElapsed() / 1e6);
    QFile file(quenvox::OwnListPath(quenvox::ListPage::Radio));
    timer.restart();
    if (file.open(QIODevice::ReadOnly)) quenvox::OwnStations::Parse(file.readAll());
    parse.push_back(timer.nsecsElapsed() / 1e6);
  }
  return {Median(start), Median(fill), Median(parse)};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  const QByteArray list = quenvox::EncodeGbk(QStringLiteral(
      "[新闻]\r\n中国之声=http://r/1\r\n经济之声=http://r/2\r\n[音乐]\r\n音乐之声=http://r/3\r\n"));
  if (!WriteFile(dir.filePath(QStringLiteral("data/radio.ini")), list) ||
      !WriteFile(dir.filePath(QStringLiteral("data/tv.ini")), list)) {
    return 1;
  }
  quenvox::SetProgramDirectory(dir.path());
  Measure();  // warms up: the first program loads fonts and plugins
  std::printf(
      "median of %d runs          start (program built)  FillCategoryLists  own file read\n",
      kRuns);
  // No own stations file, then one of 5,000 stations in 100 categories and in one.
  for (const int perCategory : {0, 50, kOwnStations}) {
    const QString own = dir.filePath(QStringLiteral("data/myradio.ini"));
    if (perCategory > 0 && !WriteFile(own, OwnStationsFile(perCategory))) return 1;
    const Figures f = Measure();
    const QByteArray label =
        perCategory == 0
            ? QByteArray("no own stations")
            : QStringLiteral("%1 own, %2 a category").arg(kOwnStations).arg(perCategory).toUtf8();
    std::printf("%-25s %8.2f ms            %8.2f ms        %8.2f ms\n", label.constData(),
                f.startMs, f.fillMs, f.parseMs);
  }
  return 0;
}
