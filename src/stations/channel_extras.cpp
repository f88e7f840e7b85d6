#include "stations/channel_extras.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/ini.h"
#include "core/text.h"
#include "stations/station_list.h"
#include "stations/station_selection.h"

namespace quenvox {
namespace {

constexpr char16_t kGuideSection[] = u"Guide";
constexpr char16_t kGuideUrlKey[] = u"Url";
constexpr char16_t kTvgIdKey[] = u"tvg-id";
constexpr char16_t kLogoKey[] = u"logo";
constexpr char16_t kUserAgentKey[] = u"user-agent";
constexpr char16_t kReferrerKey[] = u"referrer";

QString ChannelSection(const QString& name) {
  return QStringLiteral("channel:") + TrimBlanks(CleanTitle(name)).toString();
}

ini::SectionValues ChannelValues(const QString& name, const ChannelExtras& extras) {
  ini::SectionValues section{ChannelSection(name), {}};
  const std::pair<const char16_t*, const QString*> keys[] = {{kTvgIdKey, &extras.tvgId},
                                                             {kLogoKey, &extras.logo},
                                                             {kUserAgentKey, &extras.userAgent},
                                                             {kReferrerKey, &extras.referrer}};
  for (const auto& [key, value] : keys) {
    const QString kept = ExtrasValue(*value);
    if (!kept.isEmpty()) section.values.append({QString::fromUtf16(key), kept});
  }
  return section;
}

}  // namespace

QString ExtrasValue(const QString& value) {
  for (const QChar c : value) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
  }
  return value.trimmed();
}

ChannelExtrasFile::ChannelExtrasFile(QString path) : path_(std::move(path)) {}

QString ChannelExtrasFile::DefaultPath() {
  return QFileInfo(OwnListPath(ListPage::Tv)).path() + QStringLiteral("/mytv_extra.ini");
}

QByteArray ChannelExtrasFile::Read() const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  return file.readAll();
}

ChannelExtras ChannelExtrasFile::Channel(const QString& name) const {
  ChannelExtras extras;
  const std::pair<const char16_t*, QString*> keys[] = {{kTvgIdKey, &extras.tvgId},
                                                       {kLogoKey, &extras.logo},
                                                       {kUserAgentKey, &extras.userAgent},
                                                       {kReferrerKey, &extras.referrer}};
  // The first of each key wins, as in every other read of the file.
  const QList<std::pair<QString, QString>> values = ini::ReadSection(Read(), ChannelSection(name));
  for (auto it = values.crbegin(); it != values.crend(); ++it) {
    for (const auto& [key, value] : keys) {
      if (it->first.compare(QStringView(key), Qt::CaseInsensitive) == 0) {
        *value = ExtrasValue(it->second);
      }
    }
  }
  return extras;
}

QHash<QString, QString> ChannelExtrasFile::Logos(const QStringList& names) const {
  if (names.isEmpty()) return {};
  QHash<QString, QString> bySection;  // the section's name, the channel's
  for (const QString& name : names) bySection.insert(ChannelSection(name), name);
  QHash<QString, QString> logos;
  const QHash<QString, QString> values = ini::ReadValues(Read(), bySection.keys(), kLogoKey);
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (const QString logo = ExtrasValue(it.value()); !logo.isEmpty()) {
      logos.insert(bySection.value(it.key()), logo);
    }
  }
  return logos;
}

QString ChannelExtrasFile::GuideAddress() const {
  return ExtrasValue(ini::ReadFileValue(path_, kGuideSection, kGuideUrlKey));
}

WriteError ChannelExtrasFile::SetChannel(const QString& name, const ChannelExtras& extras) const {
  const QByteArray old = Read();
  const QByteArray updated = WithChannels(old, {{name, extras}}, {});
  return updated == old ? WriteError::None : WriteFileAtomically(path_, updated);
}

WriteError ChannelExtrasFile::SetGuideAddress(const QString& address) const {
  return ini::WriteFileValue(path_, kGuideSection, kGuideUrlKey, ExtrasValue(address));
}

QByteArray ChannelExtrasFile::WithChannels(const QByteArray& file,
                                           const QList<NamedChannelExtras>& channels,
                                           const QString& guideAddress) {
  QList<ini::SectionValues> sections;
  sections.reserve(channels.size());
  for (const NamedChannelExtras& channel : channels) {
    if (TrimBlanks(CleanTitle(channel.name)).isEmpty()) continue;
    sections.append(ChannelValues(channel.name, channel.extras));
  }
  QByteArray updated = ini::WithSections(file, sections);
  const QString guide = ExtrasValue(guideAddress);
  if (!guide.isEmpty()) updated = ini::WithValue(updated, kGuideSection, kGuideUrlKey, guide);
  return updated;
}

}  // namespace quenvox
