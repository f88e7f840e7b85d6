#include "core/options.h"

#include <algorithm>

#include "core/text.h"

namespace quenvox {
int ClampSnapDistance(int pixels) {
  return std::clamp(pixels, 0, kMaxSnapDistance);
}

int ClampTrimInterval(int ms) {
  return std::clamp(ms, 0, kMaxTrimIntervalMs);
}

void ClampNumbers(Options& o) {
  if (o.snapDistance) o.snapDistance = ClampSnapDistance(*o.snapDistance);
  if (o.trimIntervalMs) o.trimIntervalMs = ClampTrimInterval(*o.trimIntervalMs);
}

std::optional<int> TypedNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return ToInt(text);
}

QString TypedText(const std::optional<int>& number) {
  return number ? QString::number(*number) : QString();
}

int Options::hideSetting() const {
  switch (close) {
    case CloseChoice::Hide:
      return 0;
    case CloseChoice::Exit:
      return 1;
    case CloseChoice::Other:
      break;
  }
  return storedHide;
}

qint64 ListColorValue(const ConfigStore& config, ConfigKey key) {
  const QString text = config.ReadText(key);
  if (!text.isEmpty()) return static_cast<quint32>(TruncToInt(ToNumber(text))) & 0xFFFFFF;
  const bool background =
      QStringView(key.key) == keys::kListBg.key || QStringView(key.key) == keys::kMenuBg.key;
  return background ? 0xFFFFFF : 0;
}

Options ReadOptions(const ConfigStore& config) {
  Options o;
  o.trayIcon = config.ReadInt(keys::kIco) == 1;
  o.trimming = config.ReadInt(keys::kMemory) != 0;
  o.trimIntervalMs = TypedNumber(config.ReadText(keys::kMem));
  o.snapping = config.ReadInt(keys::kMagnetism) != 1;
  o.snapDistance = TypedNumber(config.ReadText(keys::kMagn));
  o.storedHide = config.ReadInt(keys::kHide);
  o.close = o.storedHide == 0   ? CloseChoice::Hide
            : o.storedHide == 1 ? CloseChoice::Exit
                                : CloseChoice::Other;
  o.skin = config.ReadText(keys::kDefaultSkin);
  o.skinIndex = config.ReadInt(keys::kSkin);
  for (size_t i = 0; i < o.listColors.size(); ++i) {
    o.listColors[i] = ListColorValue(config, kListColorKeys[i]);
  }
  o.singleClickPlays = config.ReadInt(keys::kPlayer) == 1;
  o.sorted = config.ReadInt(keys::kList) == 1;
  o.loop = config.ReadInt(keys::kCycle) == 1;
  o.audioLanguages = config.ReadText(keys::kAudioLanguages);
  o.subtitleLanguages = config.ReadText(keys::kSubtitleLanguages);
  o.notify = TitleNotificationsOn(config);
  ClampNumbers(o);
  return o;
}

bool TitleNotificationsOn(const ConfigStore& config) {
  const QString stored = config.ReadText(keys::kNotify);
  return stored.isEmpty() || ToInt(stored) != 0;
}

void WriteOptions(const ConfigStore& config, const Options& o) {
  if (!o.skin.isEmpty() && o.skin != config.ReadText(keys::kDefaultSkin)) {
    config.WriteText(keys::kDefaultSkin, o.skin);
    config.WriteInt(keys::kSkin, o.skinIndex);
  }
  if (o.snapping) {
    config.WriteText(keys::kMagnetism, TypedText(o.snapDistance));
    config.WriteText(keys::kMagn, TypedText(o.snapDistance));
  } else {
    config.WriteText(keys::kMagnetism, u"1");
  }
  config.WriteText(keys::kIco, o.trayIcon ? u"1" : u"0");
  if (o.trimming) {
    config.WriteText(keys::kMemory, TypedText(o.trimIntervalMs));
    config.WriteText(keys::kMem, TypedText(o.trimIntervalMs));
  } else {
    config.WriteText(keys::kMemory, u"0");
  }
  if (o.close != CloseChoice::Other) config.WriteInt(keys::kHide, o.hideSetting());
  config.WriteText(keys::kPlayer, o.singleClickPlays ? u"1" : u"0");
  config.WriteText(keys::kListWritten, o.sorted ? u"1" : u"0");
  config.WriteText(keys::kCycle, o.loop ? u"1" : u"0");
  config.WriteText(keys::kNotify, o.notify ? u"1" : u"0");
  for (size_t i = 0; i < o.listColors.size(); ++i) {
    config.WriteInt(kListColorKeys[i], o.listColors[i]);
  }
  for (const auto& [key, text] : {std::pair{keys::kAudioLanguages, &o.audioLanguages},
                                  {keys::kSubtitleLanguages, &o.subtitleLanguages}}) {
    const QString languages = text->trimmed();
    if (languages != config.ReadText(key)) config.WriteText(key, languages);
  }
}

}  // namespace quenvox
