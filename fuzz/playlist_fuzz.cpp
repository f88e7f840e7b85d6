// The playlist readers on arbitrary bytes: every station read has a one-line name of its own and
// only addresses the player opens, what its entries carry beyond them holds no control character
// (no header line can be added), and an M3U8, PLS or XSPF file written from the stations reads
// back as the same stations.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "core/text.h"
#include "engine/engine_address.h"
#include "stations/playlist.h"

namespace {

bool SameStations(const QList<quenvox::PlaylistStation>& a,
                  const QList<quenvox::PlaylistStation>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].addresses != b[i].addresses) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quenvox;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const PlaylistReading reading = ReadPlaylist(bytes, {});
  if (reading.format == PlaylistFormat::None) {
    if (!reading.stations.isEmpty() || !reading.skipped.isEmpty()) std::abort();
    return 0;
  }
  QSet<QString> names;
  for (const PlaylistStation& station : reading.stations) {
    if (station.name.isEmpty() || CleanTitle(station.name).trimmed() != station.name) std::abort();
    if (names.contains(station.name) || station.addresses.isEmpty()) std::abort();
    names.insert(station.name);
    for (const QString& address : station.addresses) {
      if (!isPlayableAddress(address)) std::abort();
    }
  }
  const auto oneLine = [](const QString& value) {
    return std::none_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x20; });
  };
  for (const NamedChannelExtras& channel : reading.extras) {
    if (!names.contains(channel.name)) std::abort();
    const ChannelExtras& e = channel.extras;
    for (const QString* value : {&e.tvgId, &e.logo, &e.userAgent, &e.referrer}) {
      if (!oneLine(*value)) std::abort();
    }
  }
  if (!oneLine(reading.guideAddress)) std::abort();
  for (const PlaylistWriteFormat format :
       {PlaylistWriteFormat::M3u8, PlaylistWriteFormat::Pls, PlaylistWriteFormat::Xspf}) {
    const PlaylistReading again = ReadPlaylist(WritePlaylist(format, reading.stations), {});
    if (!SameStations(again.stations, reading.stations)) std::abort();
  }
  return 0;
}
