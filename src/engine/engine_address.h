#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringView>

// Which addresses the player hands to the engine. Header-only: the engine module and the rest of
// the program both use it, and the module links nothing of the program's own code.
namespace quenvox {

enum class AddressKind {
  Refused,    // never reaches the engine
  Network,    // a stream or file on a server
  LocalFile,  // an absolute path on this machine
};

// Pure: looks at the text only. Network addresses need one of the streaming schemes (any case)
// followed by "://". Local files are absolute paths: "/..." everywhere, and with
// `windowsPaths` also "C:\..." / "C:/..." and "\\server\share\...". Everything else is refused:
// relative paths, empty text, "file://" URLs (the program passes local files as plain paths, and
// refusing the URL form keeps one spelling per file), and the engine's internal schemes such as
// "lavfi://", "av://" or "memory://" that would let an address generate or read arbitrary data.
inline AddressKind classifyAddress(QStringView address, bool windowsPaths
#ifdef Q_OS_WIN
                                                        = true
#else
                                                        = false
#endif
) {
  if (address.isEmpty() || address.trimmed().size() != address.size()) return AddressKind::Refused;
  const qsizetype sep = address.indexOf(u"://");
  if (sep > 0) {
    static constexpr QStringView kNetworkSchemes[] = {u"http", u"https", u"mms",   u"mmsh",
                                                      u"mmst", u"rtmp",  u"rtmps", u"rtsp"};
    const QStringView scheme = address.first(sep);
    for (QStringView known : kNetworkSchemes) {
      if (scheme.compare(known, Qt::CaseInsensitive) == 0) {
        return address.size() > sep + 3 ? AddressKind::Network : AddressKind::Refused;
      }
    }
  }
  if (address.startsWith(u'/')) return AddressKind::LocalFile;
  if (windowsPaths) {
    const bool drive = address.size() >= 3 && address[0].isLetter() && address[1] == u':' &&
                       (address[2] == u'\\' || address[2] == u'/');
    if (drive || address.startsWith(u"\\\\")) return AddressKind::LocalFile;
  }
  return AddressKind::Refused;
}

// What a station of the lists may hold: the lists arrive over the network, so only network
// addresses, never local files. A user's own station is held to the same rule.
inline bool isStationAddress(QStringView address) {
  return classifyAddress(address) == AddressKind::Network;
}

// What the engine actually opens: a refused address is refused, and so is a local path that
// names a directory (it would otherwise open as a playlist of its contents).
inline bool isPlayableAddress(const QString& address) {
  switch (classifyAddress(address)) {
    case AddressKind::Network:
      return true;
    case AddressKind::LocalFile:
      return !QFileInfo(address).isDir();
    case AddressKind::Refused:
      break;
  }
  return false;
}

}  // namespace quenvox
