#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/file_write.h"

namespace quenvox {

// What a television channel has beyond its name and addresses. An empty value means none.
struct ChannelExtras {
  QString tvgId{};      // the channel's id in the programme guide
  QString logo{};       // the address of its logo
  QString userAgent{};  // the User-Agent its server demands
  QString referrer{};   // the Referer its server demands

  bool empty() const {
    return tvgId.isEmpty() && logo.isEmpty() && userAgent.isEmpty() && referrer.isEmpty();
  }
  bool operator==(const ChannelExtras&) const = default;
};

struct NamedChannelExtras {
  QString name;  // the channel's name in the own TV list
  ChannelExtras extras;
};

// The side file of the own TV list, data/mytv_extra.ini beside data/mytv.ini, for what the
// station list format cannot hold. An INI file (core/ini: GB18030, written atomically):
//   [Guide]
//   Url=<the list's programme guide address>
//   [channel:<channel name>]
//   tvg-id=...
//   logo=...
//   user-agent=...
//   referrer=...
// A missing file, section or key is none. A value is one line of printable text: one with a line
// break or another control character is not written (it would become a header line of a request
// later), and reads back as none. Channel names are cleaned as the own list cleans them.
//
// Every call reads or writes the file anew; nothing is cached.
class ChannelExtrasFile {
 public:
  explicit ChannelExtrasFile(QString path);
  // The side file beside the own TV list of the current paths.
  static QString DefaultPath();

  const QString& path() const { return path_; }
  ChannelExtras Channel(const QString& name) const;
  // The logo addresses of the channels that have one, by name: one pass over the file.
  QHash<QString, QString> Logos(const QStringList& names) const;
  QString GuideAddress() const;

  // Replaces what the file holds for the channel (all of it: empty values remove theirs).
  WriteError SetChannel(const QString& name, const ChannelExtras& extras) const;
  WriteError SetGuideAddress(const QString& address) const;

  // The file's new contents with the channels' extras in place of what they had, and the guide
  // address when it is not empty; for writing many channels at once (an import) in one pass.
  // Pure: callable on any thread.
  static QByteArray WithChannels(const QByteArray& file, const QList<NamedChannelExtras>& channels,
                                 const QString& guideAddress);
  // The file's bytes, empty when it is missing or unreadable.
  QByteArray Read() const;

 private:
  QString path_;
};

// The value as the side file keeps it: trimmed, and empty when it holds a control character.
QString ExtrasValue(const QString& value);

}  // namespace quenvox
