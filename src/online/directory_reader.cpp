#include "online/directory_reader.h"

#include <algorithm>
#include <type_traits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "core/config_store.h"
#include "core/text.h"

namespace quenvox {
namespace {

// Longer texts are cut: nothing the directory lists needs more, and a list row stays cheap.
constexpr qsizetype kMaxTextLength = 400;
constexpr qsizetype kMaxAddressLength = 2048;

QString Text(const QJsonObject& object, QLatin1StringView key) {
  const QJsonValue value = object.value(key);
  if (!value.isString()) return {};
  return CleanTitle(QStringView(value.toString()).left(kMaxTextLength)).trimmed();
}

// Numbers arrive as numbers, as numeric texts or as booleans, depending on the server's version.
int Number(const QJsonObject& object, QLatin1StringView key) {
  const QJsonValue value = object.value(key);
  if (value.isDouble()) {
    const double number = value.toDouble();
    return number >= 0 && number < 2e9 ? static_cast<int>(number) : 0;
  }
  if (value.isString()) return qMax(0, ToInt(QStringView(value.toString()).left(16)));
  if (value.isBool()) return value.toBool() ? 1 : 0;
  return 0;
}

bool HasOnlyAddressCharacters(QStringView text) {
  if (text.isEmpty() || text.size() > kMaxAddressLength) return false;
  for (QChar c : text) {
    if (c.unicode() <= u' ' || c.unicode() == 0x7f) return false;
  }
  return true;
}

QString WebAddress(const QJsonObject& object, QLatin1StringView key) {
  const QJsonValue value = object.value(key);
  const QString text = value.isString() ? value.toString().trimmed() : QString();
  return IsWebAddress(text) ? text : QString();
}

// The form a station list holds as a name: '=' would end it and brackets would start a category.
QString ListName(QString name) {
  return name.replace(u'=', u'＝').replace(u'[', u'［').replace(u']', u'］');
}

std::optional<DirectoryStation> ReadStation(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  DirectoryStation station;
  station.uuid = Text(object, QLatin1StringView("stationuuid"));
  station.url = WebAddress(object, QLatin1StringView("url"));
  station.urlResolved = WebAddress(object, QLatin1StringView("url_resolved"));
  if (!IsDirectoryUuid(station.uuid) || station.playAddress().isEmpty()) return std::nullopt;
  station.name = ListName(Text(object, QLatin1StringView("name")));
  if (station.name.isEmpty()) station.name = ListName(station.playAddress());
  station.homepage = WebAddress(object, QLatin1StringView("homepage"));
  station.favicon = WebAddress(object, QLatin1StringView("favicon"));
  station.tags = Text(object, QLatin1StringView("tags"));
  station.countryCode = Text(object, QLatin1StringView("countrycode"));
  station.language = Text(object, QLatin1StringView("language"));
  station.codec = Text(object, QLatin1StringView("codec"));
  station.bitrate = Number(object, QLatin1StringView("bitrate"));
  station.hls = Number(object, QLatin1StringView("hls")) != 0;
  // A station the directory has not checked yet counts as good.
  station.lastCheckOk = !object.contains(QLatin1StringView("lastcheckok")) ||
                        Number(object, QLatin1StringView("lastcheckok")) != 0;
  station.clickCount = Number(object, QLatin1StringView("clickcount"));
  station.votes = Number(object, QLatin1StringView("votes"));
  return station;
}

// The body as JSON of the shape asked for; the answer says what went wrong otherwise.
template <typename Value>
DirectoryAnswer Parse(const std::optional<QByteArray>& body, Value& parsed) {
  if (!body) return DirectoryAnswer::NoAnswer;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(*body, &error);
  if (error.error != QJsonParseError::NoError) return DirectoryAnswer::NotJson;
  if constexpr (std::is_same_v<Value, QJsonArray>) {
    if (!document.isArray()) return DirectoryAnswer::WrongShape;
    parsed = document.array();
  } else {
    if (!document.isObject()) return DirectoryAnswer::WrongShape;
    parsed = document.object();
  }
  return DirectoryAnswer::Read;
}

}  // namespace

DirectoryStations ReadDirectoryStations(const std::optional<QByteArray>& body) {
  DirectoryStations read;
  QJsonArray list;
  read.answer = Parse(body, list);
  for (const QJsonValue& value : list) {
    if (read.stations.size() == kMaxDirectoryStations) {
      read.capped = true;
      break;
    }
    if (std::optional<DirectoryStation> station = ReadStation(value)) {
      read.stations.append(std::move(*station));
    } else {
      ++read.dropped;
    }
  }
  return read;
}

QString DirectoryFilterPath(DirectoryFilter filter) {
  switch (filter) {
    case DirectoryFilter::Country:
      return QStringLiteral("/json/countries");
    case DirectoryFilter::Language:
      return QStringLiteral("/json/languages");
    case DirectoryFilter::Tag:
      return QStringLiteral("/json/tags");
    case DirectoryFilter::Codec:
      return QStringLiteral("/json/codecs");
  }
  return {};
}

DirectoryChoices ReadDirectoryChoices(DirectoryFilter filter,
                                      const std::optional<QByteArray>& body) {
  DirectoryChoices read;
  QJsonArray list;
  read.answer = Parse(body, list);
  for (const QJsonValue& value : list) {
    if (read.choices.size() == kMaxDirectoryStations) break;
    const QJsonObject object = value.toObject();
    const QString name = Text(object, QLatin1StringView("name"));
    const QString code = Text(object, QLatin1StringView("iso_3166_1"));
    const QString chosen = filter == DirectoryFilter::Country ? code : name;
    if (chosen.isEmpty()) continue;
    QString label = filter == DirectoryFilter::Country && !name.isEmpty()
                        ? QStringLiteral("%1 (%2)").arg(name, code)
                        : chosen;
    if (object.contains(QLatin1StringView("stationcount"))) {
      label += QStringLiteral(" · %1").arg(Number(object, QLatin1StringView("stationcount")));
    }
    read.choices.append({label, chosen});
  }
  return read;
}

QString ReadClickAddress(const std::optional<QByteArray>& body) {
  QJsonObject object;
  if (Parse(body, object) != DirectoryAnswer::Read) return {};
  return WebAddress(object, QLatin1StringView("url"));
}

QList<QUrl> ReadDirectoryServers(const std::optional<QByteArray>& body, const QUrl& listHost) {
  QJsonArray list;
  QList<QUrl> servers;
  if (Parse(body, list) != DirectoryAnswer::Read) return servers;
  for (const QJsonValue& value : list) {
    const QString name = Text(value.toObject(), QLatin1StringView("name"));
    const bool hostName =
        !name.isEmpty() && name.size() <= 253 && std::all_of(name.begin(), name.end(), [](QChar c) {
          return c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' ||
                 c == u'-';
        });
    if (!hostName) continue;
    QUrl server = listHost.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                    QUrl::RemoveUserInfo);
    server.setHost(name);
    if (server.isValid() && !servers.contains(server)) servers.append(server);
  }
  return servers;
}

QUrl DirectoryAddress(const QUrl& base, const QByteArray& pathAndQuery) {
  QByteArray address = base.toEncoded();
  while (address.endsWith('/')) address.chop(1);
  return QUrl::fromEncoded(address + pathAndQuery, QUrl::StrictMode);
}

QUrl DirectorySearchAddress(const QUrl& base, const DirectoryQuery& query, int offset) {
  const auto value = [](const QString& text) { return QUrl::toPercentEncoding(text); };
  return DirectoryAddress(base, "/json/stations/search?name=" + value(query.name) +
                                    "&countrycode=" + value(query.countryCode) +
                                    "&language=" + value(query.language) +
                                    "&tag=" + value(query.tag) + "&codec=" + value(query.codec) +
                                    "&hidebroken=true&order=clickcount&reverse=true&limit=" +
                                    QByteArray::number(kDirectoryPageSize) +
                                    "&offset=" + QByteArray::number(qMax(0, offset)));
}

QUrl DirectoryClickAddress(const QUrl& base, const QString& uuid) {
  return DirectoryAddress(base, "/json/url/" + QUrl::toPercentEncoding(uuid));
}

QUrl DirectoryByUuidAddress(const QUrl& base, const QStringList& uuids) {
  QByteArray list;
  for (const QString& uuid : uuids) {
    if (!list.isEmpty()) list += ',';
    list += QUrl::toPercentEncoding(uuid);
  }
  return DirectoryAddress(base, "/json/stations/byuuid?uuids=" + list);
}

bool IsDirectoryUuid(QStringView text) {
  if (text.isEmpty() || text.size() > 64) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'-';
  });
}

bool IsWebAddress(QStringView text) {
  if (!HasOnlyAddressCharacters(text)) return false;
  const QUrl url(text.toString(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace quenvox
