#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace quenvox {

// The public station directory's answers, read into plain values. Every reader takes the bytes of
// an answer as the server sent them and trusts nothing in them: a field of the wrong type reads as
// empty (or 0), addresses of other schemes are dropped, texts become one line.

// One station of the directory.
struct DirectoryStation {
  QString uuid;         // stationuuid: hex digits and '-', never empty
  QString name;         // one line a station list can hold as a name, never empty
  QString url;          // the address as entered; http/https or empty
  QString urlResolved;  // the address the directory's check resolved; http/https or empty
  QString homepage;     // http/https or empty
  QString favicon;      // http/https or empty
  QString tags;         // comma-separated, as sent
  QString countryCode;
  QString language;
  QString codec;
  int bitrate = 0;  // kbit/s; 0 unknown
  bool hls = false;
  bool lastCheckOk = true;  // false when the directory's last check of it failed
  int clickCount = 0;
  int votes = 0;

  // The address to play: url_resolved, or url when that is empty.
  QString playAddress() const { return urlResolved.isEmpty() ? url : urlResolved; }
};

// An answer keeps at most this many stations (the first ones).
inline constexpr qsizetype kMaxDirectoryStations = 10000;

// How an answer read.
enum class DirectoryAnswer {
  Read,        // a JSON list (of what could be used)
  NoAnswer,    // nothing arrived: no connection, timeout, or a body above the size cap
  NotJson,     // an error page, or invalid JSON
  WrongShape,  // JSON, but not the list the request asks for
};

struct DirectoryStations {
  DirectoryAnswer answer = DirectoryAnswer::NoAnswer;
  QList<DirectoryStation> stations;  // in the order sent, at most kMaxDirectoryStations
  int dropped = 0;                   // entries left out: no id, no playable address, not an object
  bool capped = false;               // more than kMaxDirectoryStations were sent
};

// A station list answer (/json/stations/search, /json/stations/byuuid). An entry without a valid
// stationuuid, or with neither url_resolved nor url an http/https address (IsWebAddress), is
// dropped (the directory lists only such streams; anything else is no address of its); one without
// a name is named by its address.
DirectoryStations ReadDirectoryStations(const std::optional<QByteArray>& body);

// One choice of a filter list: what the user reads, and what the search sends.
struct DirectoryChoice {
  QString label;  // the name, with the station count when the directory gives one
  QString value;  // the name (a country's two-letter code)
};

enum class DirectoryFilter { Country, Language, Tag, Codec };
inline constexpr DirectoryFilter kDirectoryFilters[] = {
    DirectoryFilter::Country, DirectoryFilter::Language, DirectoryFilter::Tag,
    DirectoryFilter::Codec};
// "/json/countries", "/json/languages", "/json/tags", "/json/codecs".
QString DirectoryFilterPath(DirectoryFilter filter);

struct DirectoryChoices {
  DirectoryAnswer answer = DirectoryAnswer::NoAnswer;
  QList<DirectoryChoice> choices;  // at most kMaxDirectoryStations, those without a value dropped
};
// A filter list answer: objects with "name" (and, for countries, "iso_3166_1") and
// "stationcount".
DirectoryChoices ReadDirectoryChoices(DirectoryFilter filter,
                                      const std::optional<QByteArray>& body);

// The address /json/url/{uuid} answers with, when it is an http/https address; empty otherwise.
QString ReadClickAddress(const std::optional<QByteArray>& body);

// The directory's own servers (/json/servers of the host that lists them: objects with "name"),
// as base addresses of names made of host name characters only, with the list host's scheme and
// port.
QList<QUrl> ReadDirectoryServers(const std::optional<QByteArray>& body, const QUrl& listHost);

// What a search asks for; empty texts ask for any.
struct DirectoryQuery {
  QString name{};
  QString countryCode{};
  QString language{};
  QString tag{};
  QString codec{};
  friend bool operator==(const DirectoryQuery&, const DirectoryQuery&) = default;
};
inline constexpr int kDirectoryPageSize = 100;

// base (without the slashes that end it) + pathAndQuery, which is percent-encoded already.
QUrl DirectoryAddress(const QUrl& base, const QByteArray& pathAndQuery);
// base + "/json/stations/search?name=…&countrycode=…&language=…&tag=…&codec=…&hidebroken=true&
// order=clickcount&reverse=true&limit=100&offset=N", each value percent-encoded.
QUrl DirectorySearchAddress(const QUrl& base, const DirectoryQuery& query, int offset);
// base + "/json/url/" + uuid.
QUrl DirectoryClickAddress(const QUrl& base, const QString& uuid);
// base + "/json/stations/byuuid?uuids=" + the ids, comma-separated.
QUrl DirectoryByUuidAddress(const QUrl& base, const QStringList& uuids);

// Whether the text is a station id the directory could have made (hex digits and '-', 1 to 64).
bool IsDirectoryUuid(QStringView text);
// Whether an address from the directory may be opened or stored as a link or a picture: http or
// https with a host, one line without blanks.
bool IsWebAddress(QStringView text);

}  // namespace quenvox
