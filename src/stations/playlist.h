#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "stations/channel_extras.h"

namespace quenvox {

// Playlist files from elsewhere, read into stations and written from them.

enum class PlaylistFormat {
  None,         // not a playlist: refused, or no format recognised
  M3u,          // "#EXTM3U" with "#EXTINF" lines (or bare address lines)
  Pls,          // "[playlist]" with FileN/TitleN keys
  Xspf,         // XML <playlist><trackList><track>
  ChannelList,  // "category,#genre#" and "name,address#address" lines
};

struct PlaylistStation {
  QString name;           // one line, trimmed, never empty
  QStringList addresses;  // in file order, each once; never empty when read
  QString category;       // empty when the file names none
};

enum class SkipReason {
  RefusedAddress,    // not an address the player opens (another scheme, a folder, ...)
  MissingLocalFile,  // a local path that names no existing file
  RelativeAddress,   // a relative entry with no origin to resolve it against
};

struct SkippedEntry {
  QString name;
  QString address;  // as resolved
  SkipReason reason;
};

struct PlaylistReading {
  PlaylistFormat format = PlaylistFormat::None;
  QList<PlaylistStation> stations;  // in the order their names first appear
  QList<SkippedEntry> skipped;      // in file order
  // A television playlist: a channel list, or an M3U whose entries carry group-title or tvg-
  // attributes or #EXTVLCOPT headers, or whose entries all name video files. Its stations keep
  // their groups as categories.
  bool television = false;
  // What the entries name beyond addresses, for each station that has any (by the station's
  // name, in the order of `stations`).
  QList<NamedChannelExtras> extras;
  QString guideAddress;  // url-tvg or x-tvg-url of the "#EXTM3U" line (the first of a list)
};

// Files larger than this are refused as not a playlist.
inline constexpr qsizetype kMaxPlaylistBytes = 50 * 1024 * 1024;

// Reads a playlist file's bytes. The format is told by the content, not by a file name. The text
// is UTF-8 (with or without its byte-order mark) or, when it is not valid UTF-8, GBK; XSPF is
// decoded the same way, whatever its XML declaration says. Bytes over kMaxPlaylistBytes, and
// binary data (a zero byte or a control character other than tab, line ends and form feed), are
// not a playlist.
//
// `origin` is where the file came from: a local folder path, or the http(s) address of the file.
// Relative entries are resolved against it: against a folder as paths, against an address as
// URL references. Entries of a playlist that came over http(s) never name local files. Entries
// given as "file:" URLs are taken as the local paths they name.
//
// An entry is kept when its address is a network address (engine/engine_address.h) or an
// existing local file, and is one line of plain text; otherwise it is skipped with the reason.
// Names are made one line of plain text (CleanTitle) that XML can hold, and trimmed; an entry
// without a name is named by its address. Entries of the
// same name make one station with all their addresses in order, in the category of the first;
// so do M3U entries of the same tvg-id, under the first one's name.
// A damaged XSPF keeps the tracks read before the damage.
//
// Television M3U entries: the name is tvg-name when there is one, else the #EXTINF title; the
// category is group-title (or #EXTGRP); tvg-id and tvg-logo are kept, and so are the headers of
// "#EXTVLCOPT:http-user-agent=" and "#EXTVLCOPT:http-referrer=". A network address's suffix
// "|User-Agent=...&Referer=..." (percent-encoded values decoded; other keys dropped), in any
// format, is not part of the address: its headers win over #EXTVLCOPT. A value with a control
// character is none; a logo or guide address that is not http(s) is none.
PlaylistReading ReadPlaylist(const QByteArray& bytes, const QString& origin);

enum class PlaylistWriteFormat { M3u8, Pls, Xspf };

// The stations as a UTF-8 playlist file: one entry per address, each under the station's name
// (ReadPlaylist merges them back into one station). M3U8 keeps the category too. Names and
// categories are written as ReadPlaylist makes them; addresses are written as they are.
QByteArray WritePlaylist(PlaylistWriteFormat format, const QList<PlaylistStation>& stations);

}  // namespace quenvox
