// The station list reader on arbitrary file contents: the categories, the stations of each and
// their addresses are read without a memory fault or undefined behaviour, and the stations of
// all categories read at once are those each category's own reading gives.
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "input_file.h"
#include "stations/station_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QString path = fuzz::WriteInputFile(data, size);
  const QString password = QString::fromUtf16(kListPassword);
  const NameList sections = ListSections(path, password);
  if (!sections.ok) std::abort();
  // The stations of every category in one pass agree with what ListKeys reads for each.
  const QList<QStringList> byCategory = ListKeysOfSections(path, password, sections.names);
  // Each look-up reads the file anew: a few of each keep an input fast.
  for (qsizetype i = 0; i < std::min<qsizetype>(sections.names.size(), 4); ++i) {
    const QString& section = sections.names[i];
    const NameList stations = ListKeys(path, password, section);
    if (!stations.ok || stations.names != byCategory[i]) std::abort();
    for (const QString& station : stations.names.mid(0, 4)) {
      LookupValue(path, password, section, station, QStringLiteral("missing"));
    }
  }
  return 0;
}
