// The station directory's readers on arbitrary bytes: every station read has a directory id, a
// one-line name a station list can hold and an http/https address; pages and pictures are
// web addresses only; filter choices and servers are clean.
#include <QByteArray>
#include <cstdlib>

#include "core/text.h"
#include "online/directory_reader.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const DirectoryStations read = ReadDirectoryStations(bytes);
  Check(read.answer != DirectoryAnswer::NoAnswer);
  Check(read.stations.size() <= kMaxDirectoryStations);
  for (const DirectoryStation& station : read.stations) {
    Check(IsDirectoryUuid(station.uuid));
    Check(!station.name.isEmpty() && CleanTitle(station.name).trimmed() == station.name);
    Check(!station.name.contains(u'=') && !station.name.contains(u'[') &&
          !station.name.contains(u']'));
    Check(!station.playAddress().isEmpty());
    for (const QString& address : {station.url, station.urlResolved}) {
      Check(address.isEmpty() || IsWebAddress(address));
    }
    for (const QString& address : {station.homepage, station.favicon}) {
      Check(address.isEmpty() || IsWebAddress(address));
    }
    Check(station.bitrate >= 0 && station.clickCount >= 0 && station.votes >= 0);
  }
  for (DirectoryFilter filter : kDirectoryFilters) {
    for (const DirectoryChoice& choice : ReadDirectoryChoices(filter, bytes).choices) {
      Check(!choice.value.isEmpty() && CleanTitle(choice.value).trimmed() == choice.value);
    }
  }
  const QString click = ReadClickAddress(bytes);
  Check(click.isEmpty() || IsWebAddress(click));
  for (const QUrl& server :
       ReadDirectoryServers(bytes, QUrl(QStringLiteral("https://all.api.example")))) {
    Check(server.scheme() == u"https" && IsWebAddress(server.toString()));
  }
  return 0;
}
