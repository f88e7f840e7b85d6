#include "stations/playlist.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <optional>

#include "core/text.h"
#include "engine/engine_address.h"

namespace quenvox {
namespace {

bool IsBinary(const QByteArray& bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return true;
  }
  return false;
}

QString DecodePlaylistText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return DecodeText(bytes);
  return DecodeUtf8OrGbk(bytes);
}

// Calls `line` with every line of the text, trimmed; CR LF, LF and CR all end a line.
template <typename F>
void ForEachLine(QStringView text, F line) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
    line(text.sliced(start, end - start).trimmed());
    start = end + 1;
    if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++start;
  }
}

// The text from its first character that is not blank.
QStringView SkipBlanks(QStringView text) {
  qsizetype start = 0;
  while (start < text.size() && text[start].isSpace()) ++start;
  return text.sliced(start);
}

// The first line that is not blank, trimmed.
QStringView FirstLine(QStringView text) {
  const QStringView rest = SkipBlanks(text);
  qsizetype end = 0;
  while (end < rest.size() && rest[end] != u'\n' && rest[end] != u'\r') ++end;
  return rest.first(end).trimmed();
}

bool IsAsciiLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether the entry starts with a URL scheme ("name:"); one letter before ":" is a drive.
bool HasScheme(QStringView entry) {
  if (entry.isEmpty() || !IsAsciiLetter(entry[0])) return false;
  for (qsizetype i = 1; i < entry.size(); ++i) {
    const QChar c = entry[i];
    if (c == u':') return i >= 2;
    if (!IsAsciiLetter(c) && !c.isDigit() && c != u'+' && c != u'-' && c != u'.') return false;
  }
  return false;
}

// One line of plain text (CleanTitle), trimmed, that every format can hold: the characters XML
// has no place for (U+FFFE, U+FFFF, a surrogate without its pair) become U+FFFD.
QString PlainLine(QStringView text) {
  QString line = CleanTitle(text).trimmed();
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate() || c == u'\uFFFE' || c == u'\uFFFF') {
      line[i] = QChar::ReplacementCharacter;
    }
  }
  return line;
}

// Whether the address names a video file by its extension (a stream playlist says nothing).
bool IsVideoAddress(const QString& address) {
  static const QSet<QString> kVideo = {
      QStringLiteral("mp4"), QStringLiteral("m4v"),  QStringLiteral("mkv"), QStringLiteral("webm"),
      QStringLiteral("ts"),  QStringLiteral("flv"),  QStringLiteral("avi"), QStringLiteral("mov"),
      QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("wmv"), QStringLiteral("3gp")};
  QStringView path(address);
  // An address's query and fragment are not its path; a local path keeps every character.
  if (HasScheme(path)) {
    for (const char16_t end : {u'?', u'#'}) {
      const qsizetype at = path.indexOf(end);
      if (at >= 0) path = path.first(at);
    }
  }
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot < 0 || path.indexOf(u'/', dot) >= 0) return false;
  return kVideo.contains(path.sliced(dot + 1).toString().toLower());
}

// The headers of a network address's suffix "|User-Agent=x&Referer=y" go to `extras` (other keys
// are dropped); returns the address without it. A "|" followed by no "key=value" is the
// address's.
QStringView TakeHeaderSuffix(QStringView entry, ChannelExtras& extras) {
  const qsizetype bar = entry.indexOf(u'|');
  if (bar < 0 || !entry.sliced(bar + 1).contains(u'=')) return entry;
  for (const QStringView pair : entry.sliced(bar + 1).tokenize(u'&')) {
    const qsizetype eq = pair.indexOf(u'=');
    if (eq < 0) continue;
    const QStringView key = pair.first(eq).trimmed();
    const QString value =
        ExtrasValue(QUrl::fromPercentEncoding(pair.sliced(eq + 1).trimmed().toUtf8()));
    QString* field = nullptr;
    if (key.compare(u"user-agent", Qt::CaseInsensitive) == 0) {
      field = &extras.userAgent;
    } else if (key.compare(u"referer", Qt::CaseInsensitive) == 0 ||
               key.compare(u"referrer", Qt::CaseInsensitive) == 0) {
      field = &extras.referrer;
    }
    if (field) *field = value;
  }
  return entry.first(bar);
}

// Gives `to` the values of `from` it lacks.
void FillMissing(ChannelExtras& to, const ChannelExtras& from) {
  for (auto [field, value] : {std::pair{&to.tvgId, &from.tvgId},
                              {&to.logo, &from.logo},
                              {&to.userAgent, &from.userAgent},
                              {&to.referrer, &from.referrer}}) {
    if (field->isEmpty()) *field = *value;
  }
}

// Turns entries into stations: resolves them against the origin, judges them and merges those
// of one name.
class StationCollector {
 public:
  explicit StationCollector(const QString& origin) {
    if (origin.isEmpty()) return;
    const QUrl url(origin);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
      web_ = url;
    } else {
      folder_ = origin;
    }
  }

  // `uriReference`: the entry is a URI reference (XSPF), not a path, where it is relative.
  // An entry with the tvg-id of an earlier station is an address of that station.
  // A network address's header suffix ("|User-Agent=...") gives the station those headers.
  void add(QStringView name, QStringView entry, QStringView category, bool uriReference,
           ChannelExtras extras = {}) {
    QStringView trimmed = entry.trimmed();
    if (HasScheme(trimmed)) trimmed = TakeHeaderSuffix(trimmed, extras);
    QString address = trimmed.toString();
    std::optional<SkipReason> refusal = resolve(address, uriReference);
    // Line breaks, control characters or direction overrides (XSPF and "file:" URLs can hold
    // them) are no address's.
    if (!refusal && PlainLine(address) != address) refusal = SkipReason::RefusedAddress;
    QString stationName = PlainLine(name);
    if (stationName.isEmpty()) stationName = address;
    if (refusal) {
      reading_.skipped.append({stationName, address, *refusal});
      return;
    }
    ++kept_;
    if (IsVideoAddress(address)) ++video_;
    qsizetype index = idIndex_.value(extras.tvgId, -1);
    if (index < 0) index = stationIndex_.value(stationName, -1);
    if (index < 0) {
      index = reading_.stations.size();
      stationIndex_.insert(stationName, index);
      reading_.stations.append({stationName, {}, PlainLine(category)});
      stationExtras_.append(ChannelExtras{});
    }
    if (!extras.tvgId.isEmpty() && !idIndex_.contains(extras.tvgId)) {
      idIndex_.insert(extras.tvgId, index);
    }
    FillMissing(stationExtras_[index], extras);
    if (stationAddresses_.contains({index, address})) return;
    stationAddresses_.insert({index, address});
    reading_.stations[index].addresses.append(address);
  }

  // `television`: the file said so (its attributes or options); a file whose entries all name
  // video files is one too.
  PlaylistReading take(PlaylistFormat format, bool television, QString guideAddress) {
    reading_.format = format;
    reading_.television = television || (kept_ > 0 && video_ == kept_);
    reading_.guideAddress = std::move(guideAddress);
    for (qsizetype i = 0; i < reading_.stations.size(); ++i) {
      if (!stationExtras_[i].empty()) {
        reading_.extras.append({reading_.stations[i].name, stationExtras_[i]});
      }
    }
    return std::move(reading_);
  }

 private:
  // Resolves `address` in place; the reason it is skipped, if it is.
  std::optional<SkipReason> resolve(QString& address, bool uriReference) const {
    if (address.startsWith(u"file:", Qt::CaseInsensitive)) {
      if (web_.isValid()) return SkipReason::RefusedAddress;
      address = QUrl(address).toLocalFile();
      return judgeLocalFile(address);
    }
    if (HasScheme(address)) {
      if (classifyAddress(address) == AddressKind::Network) return std::nullopt;
      return SkipReason::RefusedAddress;
    }
    if (web_.isValid()) {
      address = web_.resolved(QUrl(address)).toString(QUrl::FullyEncoded);
      if (classifyAddress(address) == AddressKind::Network) return std::nullopt;
      return SkipReason::RefusedAddress;
    }
    if (classifyAddress(address) == AddressKind::LocalFile) {
      if (uriReference) address = QUrl(address).path(QUrl::FullyDecoded);
    } else if (folder_.isEmpty()) {
      return SkipReason::RelativeAddress;
    } else if (uriReference) {
      address = QUrl::fromLocalFile(folder_ + u'/').resolved(QUrl(address)).toLocalFile();
    } else {
      address = QDir(folder_).absoluteFilePath(address);
    }
    return judgeLocalFile(address);
  }

  // Cleans the path ("//a/./b" is "/a/b") and judges it.
  static std::optional<SkipReason> judgeLocalFile(QString& path) {
    path = QDir::cleanPath(path);
    if (classifyAddress(path) != AddressKind::LocalFile) return SkipReason::RefusedAddress;
    const QFileInfo info(path);
    if (!info.exists()) return SkipReason::MissingLocalFile;
    if (!info.isFile()) return SkipReason::RefusedAddress;
    return std::nullopt;
  }

  QUrl web_;
  QString folder_;
  PlaylistReading reading_;
  QHash<QString, qsizetype> stationIndex_;
  QHash<QString, qsizetype> idIndex_;   // by tvg-id
  QList<ChannelExtras> stationExtras_;  // of each station
  QSet<std::pair<qsizetype, QString>> stationAddresses_;
  qsizetype kept_ = 0;   // entries kept
  qsizetype video_ = 0;  // of them, video files
};

// The attributes of an "#EXTINF:" or "#EXTM3U" line: key="value" or key=value, separated by
// blanks; keys in lower case, the first of a key wins. Tokens without "=" (the duration) are
// passed over.
QHash<QString, QString> ParseAttributes(QStringView text) {
  QHash<QString, QString> attributes;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && text[i].isSpace()) ++i;
    const qsizetype keyStart = i;
    while (i < n && !text[i].isSpace() && text[i] != u'=') ++i;
    const QStringView key = text.sliced(keyStart, i - keyStart);
    if (i >= n || text[i] != u'=') continue;
    ++i;
    QStringView value;
    if (i < n && text[i] == u'"') {
      const qsizetype close = text.indexOf(u'"', i + 1);
      const qsizetype end = close < 0 ? n : close;
      value = text.sliced(i + 1, end - i - 1);
      i = end + 1;
    } else {
      const qsizetype start = i;
      while (i < n && !text[i].isSpace()) ++i;
      value = text.sliced(start, i - start);
    }
    const QString name = key.toString().toLower();
    if (!name.isEmpty() && !attributes.contains(name)) attributes.insert(name, value.toString());
  }
  return attributes;
}

// An address the network may name for a picture or a guide: http(s) only, one line.
QString WebAddress(const QString& value) {
  const QString address = ExtrasValue(value);
  const QString scheme = QUrl(address).scheme().toLower();
  return scheme == u"http" || scheme == u"https" ? address : QString();
}

// "#EXTINF:-1 tvg-id="x" group-title="News",Title": the title follows the first comma outside
// quotes.
struct ExtInf {
  QString title;  // tvg-name when there is one
  QString group;  // group-title
  ChannelExtras extras;
  bool television = false;  // group-title or a tvg- attribute
};

ExtInf ParseExtInf(QStringView info) {
  qsizetype comma = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < info.size() && comma < 0; ++i) {
    if (info[i] == u'"') quoted = !quoted;
    if (info[i] == u',' && !quoted) comma = i;
  }
  const QHash<QString, QString> attributes = ParseAttributes(comma < 0 ? info : info.first(comma));
  ExtInf entry;
  entry.title = attributes.value(QStringLiteral("tvg-name")).trimmed();
  if (entry.title.isEmpty() && comma >= 0) entry.title = info.sliced(comma + 1).toString();
  entry.group = attributes.value(QStringLiteral("group-title"));
  entry.extras.tvgId = ExtrasValue(attributes.value(QStringLiteral("tvg-id")));
  entry.extras.logo = WebAddress(attributes.value(QStringLiteral("tvg-logo")));
  for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
    if (it.key() == u"group-title" || it.key().startsWith(u"tvg-")) entry.television = true;
  }
  return entry;
}

// "#EXTVLCOPT:http-user-agent=..." and "#EXTVLCOPT:http-referrer=..." (or "http-referer").
void ReadVlcOption(QStringView option, ChannelExtras& extras) {
  const qsizetype eq = option.indexOf(u'=');
  if (eq < 0) return;
  const QStringView key = option.first(eq).trimmed();
  const QString value = ExtrasValue(option.sliced(eq + 1).toString());
  if (key.compare(u"http-user-agent", Qt::CaseInsensitive) == 0) {
    extras.userAgent = value;
  } else if (key.compare(u"http-referrer", Qt::CaseInsensitive) == 0 ||
             key.compare(u"http-referer", Qt::CaseInsensitive) == 0) {
    extras.referrer = value;
  }
}

// Whether the M3U is a television list; its guide address.
struct M3uHeader {
  bool television = false;
  QString guideAddress;
};

M3uHeader ReadM3u(QStringView text, StationCollector& collector) {
  M3uHeader header;
  ExtInf info;
  ChannelExtras options;  // of #EXTVLCOPT lines before the entry
  QString extGroup;       // a #EXTGRP line before the entry
  ForEachLine(text, [&](QStringView line) {
    if (line.isEmpty()) return;
    if (line.startsWith(u'#')) {
      if (line.startsWith(u"#EXTINF:", Qt::CaseInsensitive)) {
        info = ParseExtInf(line.sliced(8));
        header.television = header.television || info.television;
      } else if (line.startsWith(u"#EXTGRP:", Qt::CaseInsensitive)) {
        extGroup = line.sliced(8).toString();
      } else if (line.startsWith(u"#EXTVLCOPT:", Qt::CaseInsensitive)) {
        ReadVlcOption(line.sliced(11), options);
        header.television = true;
      } else if (line.startsWith(u"#EXTM3U", Qt::CaseInsensitive) &&
                 header.guideAddress.isEmpty()) {
        const QHash<QString, QString> attributes = ParseAttributes(line.sliced(7));
        QString guide = attributes.value(QStringLiteral("url-tvg"));
        if (guide.isEmpty()) guide = attributes.value(QStringLiteral("x-tvg-url"));
        header.guideAddress = WebAddress(guide.section(u',', 0, 0).trimmed());
      }
      return;
    }
    ChannelExtras extras = info.extras;
    FillMissing(extras, options);
    collector.add(info.title, line, info.group.isEmpty() ? extGroup : info.group, false, extras);
    info = {};
    options = {};
    extGroup.clear();
  });
  return header;
}

// Keys "FileN" and "TitleN" of the [playlist] section, any letter case, in the order of N; the
// first key of a number wins. NumberOfEntries is not read: the keys say what is there.
void ReadPls(QStringView text, StationCollector& collector) {
  bool inPlaylist = false;
  QMap<quint64, QString> files;
  QHash<quint64, QString> titles;
  ForEachLine(text, [&](QStringView line) {
    if (line.startsWith(u'[')) {
      inPlaylist = line.compare(u"[playlist]", Qt::CaseInsensitive) == 0;
      return;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (!inPlaylist || eq < 0) return;
    const QStringView key = line.first(eq).trimmed();
    const QString value = line.sliced(eq + 1).trimmed().toString();
    bool ok = false;
    if (key.startsWith(u"file", Qt::CaseInsensitive)) {
      const quint64 n = key.sliced(4).toULongLong(&ok);
      if (ok && !files.contains(n)) files.insert(n, value);
    } else if (key.startsWith(u"title", Qt::CaseInsensitive)) {
      const quint64 n = key.sliced(5).toULongLong(&ok);
      if (ok && !titles.contains(n)) titles.insert(n, value);
    }
  });
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    collector.add(titles.value(it.key()), *it, {}, false);
  }
}

// <playlist><trackList><track><location/>…<title/></track>…; every location of a track is an
// address of it. A document type declaration (the way to entities) ends the reading.
PlaylistFormat ReadXspf(QStringView text, StationCollector& collector) {
  // The XML declaration must come first: blanks before it are not the document's.
  QXmlStreamReader xml(SkipBlanks(text).toString());
  while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    if (xml.tokenType() == QXmlStreamReader::DTD) return PlaylistFormat::None;
  }
  if (!xml.isStartElement() || xml.name() != u"playlist") return PlaylistFormat::None;
  int depth = 1;
  int trackDepth = 0;  // the depth of the open track; 0 outside tracks
  QString title;
  QStringList locations;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::DTD) break;
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (trackDepth == 0 && xml.name() == u"track") {
        trackDepth = depth;
      } else if (trackDepth > 0 && depth == trackDepth + 1 &&
                 (xml.name() == u"location" || xml.name() == u"title")) {
        const bool isTitle = xml.name() == u"title";
        const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        --depth;
        if (xml.hasError()) break;
        if (isTitle) {
          title = value;
        } else {
          locations.append(value);
        }
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (depth == trackDepth) {
        for (const QString& location : std::as_const(locations)) {
          collector.add(title, location, {}, true);
        }
        trackDepth = 0;
        title.clear();
        locations.clear();
      }
      --depth;
    }
  }
  return PlaylistFormat::Xspf;
}

// "category,#genre#" starts a category; "name,address#address" is a station.
void ReadChannelList(QStringView text, StationCollector& collector) {
  QString category;
  ForEachLine(text, [&](QStringView line) {
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0) return;
    const QStringView name = line.first(comma).trimmed();
    const QStringView rest = line.sliced(comma + 1).trimmed();
    if (rest.compare(u"#genre#", Qt::CaseInsensitive) == 0) {
      category = name.toString();
      return;
    }
    for (const QStringView address : rest.tokenize(u'#', Qt::SkipEmptyParts)) {
      collector.add(name, address, category, false);
    }
  });
}

bool IsChannelLine(QStringView line) {
  const qsizetype comma = line.indexOf(u',');
  if (comma < 0) return false;
  const QStringView rest = line.sliced(comma + 1).trimmed();
  return rest.compare(u"#genre#", Qt::CaseInsensitive) == 0 || rest.contains(u"://");
}

// The format named by the first line that is not blank.
PlaylistFormat DetectFormat(QStringView first) {
  if (first.startsWith(u"#EXTM3U", Qt::CaseInsensitive) ||
      first.startsWith(u"#EXTINF:", Qt::CaseInsensitive)) {
    return PlaylistFormat::M3u;
  }
  if (first.compare(u"[playlist]", Qt::CaseInsensitive) == 0) return PlaylistFormat::Pls;
  if (first.startsWith(u'<')) return PlaylistFormat::Xspf;
  if (IsChannelLine(first)) return PlaylistFormat::ChannelList;
  // A bare list of addresses.
  if (HasScheme(first) || classifyAddress(first) == AddressKind::LocalFile) {
    return PlaylistFormat::M3u;
  }
  return PlaylistFormat::None;
}

QString XspfLocation(const QString& address) {
  if (classifyAddress(address) == AddressKind::LocalFile) {
    return QUrl::fromLocalFile(address).toString(QUrl::FullyEncoded);
  }
  return address;
}

}  // namespace

PlaylistReading ReadPlaylist(const QByteArray& bytes, const QString& origin) {
  if (bytes.size() > kMaxPlaylistBytes || IsBinary(bytes)) return {};
  const QString text = DecodePlaylistText(bytes);
  StationCollector collector(origin);
  PlaylistFormat format = DetectFormat(FirstLine(text));
  M3uHeader header;
  switch (format) {
    case PlaylistFormat::M3u:
      header = ReadM3u(text, collector);
      break;
    case PlaylistFormat::Pls:
      ReadPls(text, collector);
      break;
    case PlaylistFormat::Xspf:
      format = ReadXspf(text, collector);
      break;
    case PlaylistFormat::ChannelList:
      ReadChannelList(text, collector);
      header.television = true;
      break;
    case PlaylistFormat::None:
      return {};
  }
  if (format == PlaylistFormat::None) return {};
  return collector.take(format, header.television, header.guideAddress);
}

QByteArray WritePlaylist(PlaylistWriteFormat format, const QList<PlaylistStation>& stations) {
  QString text;
  switch (format) {
    case PlaylistWriteFormat::M3u8:
      text = QStringLiteral("#EXTM3U\n");
      for (const PlaylistStation& station : stations) {
        const QString name = PlainLine(station.name);
        const QString category = PlainLine(station.category);
        // A quote cannot stand inside the attribute; such a category goes on a line of its own.
        const bool attribute = !category.isEmpty() && !category.contains(u'"');
        for (const QString& address : station.addresses) {
          text += QStringLiteral("#EXTINF:-1");
          if (attribute) text += QStringLiteral(" group-title=\"") + category + u'"';
          text += u',' + name + u'\n';
          if (!attribute && !category.isEmpty())
            text += QStringLiteral("#EXTGRP:") + category + u'\n';
          text += address + u'\n';
        }
      }
      break;
    case PlaylistWriteFormat::Pls: {
      text = QStringLiteral("[playlist]\n");
      int n = 0;
      for (const PlaylistStation& station : stations) {
        const QString name = PlainLine(station.name);
        for (const QString& address : station.addresses) {
          ++n;
          text += QStringLiteral("File%1=").arg(n) + address + u'\n';
          text += QStringLiteral("Title%1=").arg(n) + name + u'\n';
          text += QStringLiteral("Length%1=-1\n").arg(n);
        }
      }
      text += QStringLiteral("NumberOfEntries=%1\nVersion=2\n").arg(n);
      break;
    }
    case PlaylistWriteFormat::Xspf: {
      QByteArray bytes;
      QXmlStreamWriter xml(&bytes);
      xml.setAutoFormatting(true);
      xml.writeStartDocument();
      xml.writeStartElement(QStringLiteral("playlist"));
      xml.writeDefaultNamespace(QStringLiteral("http://xspf.org/ns/0/"));
      xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
      xml.writeStartElement(QStringLiteral("trackList"));
      for (const PlaylistStation& station : stations) {
        const QString name = PlainLine(station.name);
        for (const QString& address : station.addresses) {
          xml.writeStartElement(QStringLiteral("track"));
          xml.writeTextElement(QStringLiteral("location"), XspfLocation(address));
          xml.writeTextElement(QStringLiteral("title"), name);
          xml.writeEndElement();
        }
      }
      xml.writeEndDocument();
      return bytes;
    }
  }
  return text.toUtf8();
}

}  // namespace quenvox
