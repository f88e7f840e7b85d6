// The station list reader on arbitrary file contents: the categories, the stations of each and
// their addresses are read without a memory fault or undefined behaviour.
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
  // Each look-up reads the file anew: a few of each keep an input fast.
  for (const QString& section : sections.names.mid(0, 4)) {
    const NameList stations = ListKeys(path, password, section);
    if (!stations.ok) std::abort();
    for (const QString& station : stations.names.mid(0, 4)) {
      LookupValue(path, password, section, station, QStringLiteral("missing"));
    }
  }
  return 0;
}
