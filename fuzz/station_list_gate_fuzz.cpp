// The gate of list downloads on arbitrary bytes: whatever IsStationList takes for a station list,
// the reader reads with at least one category that holds at least one station.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "input_file.h"
#include "stations/station_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!IsStationList(bytes)) return 0;
  const QString path = fuzz::WriteInputFile(data, size);
  const QString password = QString::fromUtf16(kListPassword);
  const NameList sections = ListSections(path, password);
  const bool hasStation = std::any_of(
      sections.names.begin(), sections.names.end(),
      [&](const QString& section) { return !ListKeys(path, password, section).names.isEmpty(); });
  if (!hasStation) std::abort();
  return 0;
}
