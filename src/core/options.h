#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/config_store.h"

namespace quenvox {

namespace keys {
// 0: a new title shows no desktop notification; else (empty too) it does.
inline constexpr ConfigKey kNotify{u"main", u"notify"};
}  // namespace keys

// Whether a new title shows a desktop notification (main/notify).
bool TitleNotificationsOn(const ConfigStore& config);

// What closing the main window is set to do (main/hide): 0 hides, 1 exits; any other stored value
// is kept as it is and closes the window.
enum class CloseChoice { Hide, Exit, Other };

// Category text, category background, station text, station background, as config.ini stores
// colours (red in the lowest byte).
using ListColors = std::array<qint64, 4>;

// The options of the settings window as one value. Numbers are the ones the user typed (none: the
// field is empty); whether they take effect is the box beside them.
struct Options {
  bool autostart = false;             // the user's autostart entry, not a key of config.ini
  bool trayIcon = false;              // main/ico is 1
  bool trimming = false;              // main/memory is not 0
  std::optional<int> trimIntervalMs;  // main/mem
  bool snapping = false;              // main/magnetism is not 1
  std::optional<int> snapDistance;    // main/magn; 0 means 10
  CloseChoice close = CloseChoice::Other;
  int storedHide = 0;  // main/hide as read: what CloseChoice::Other keeps
  // The skin as main/DefaultSkin stores it ("/skin/<file>") and its place in the skin list
  // (main/Skin). An empty skin is none chosen: the stored skin stays.
  QString skin;
  int skinIndex = -1;
  ListColors listColors{};
  bool singleClickPlays = false;  // main/player is 1
  bool sorted = false;            // main/list is 1
  bool loop = false;              // main/Cycle is 1
  // The languages tracks are chosen by, as typed (keys::kAudioLanguages, kSubtitleLanguages).
  QString audioLanguages;
  QString subtitleLanguages;
  bool notify = true;  // TitleNotificationsOn

  bool operator==(const Options&) const = default;
  // The interval the trimming timer runs at (0: off) and the snapping distance in force.
  int effectiveTrimInterval() const { return trimming ? trimIntervalMs.value_or(0) : 0; }
  int effectiveSnapDistance() const { return snapping ? snapDistance.value_or(0) : 1; }
  // main/hide as the options leave it.
  int hideSetting() const;
};

// The ranges the settings window's fields offer: the snapping distance's spinner stops at 100; the
// trimming interval's field takes nine digits. Every stored value is held in them when read and
// when applied.
inline constexpr int kMaxSnapDistance = 100;
inline constexpr int kMaxTrimIntervalMs = 999999999;
int ClampSnapDistance(int pixels);
int ClampTrimInterval(int ms);
// Holds the typed numbers of `options` in their ranges.
void ClampNumbers(Options& options);

// A number as a field holds it: none for an empty field, else its integer conversion; and back.
std::optional<int> TypedNumber(const QString& text);
QString TypedText(const std::optional<int>& number);

namespace keys {
// The languages a channel's sound and subtitles are chosen by as it starts, most wanted first,
// separated by commas ("chi,zho,zh"); empty: the stream's own choice.
inline constexpr ConfigKey kAudioLanguages{u"main", u"AudioLanguages"};
inline constexpr ConfigKey kSubtitleLanguages{u"main", u"SubtitleLanguages"};
}  // namespace keys

// The keys of the list colours, in the order of Options::listColors.
inline constexpr std::array<ConfigKey, 4> kListColorKeys = {keys::kListFont, keys::kListBg,
                                                            keys::kMenuFont, keys::kMenuBg};
// A list colour as config.ini gives it: the value as a real number, truncated, 24 bits; a key that
// was never set keeps the lists readable, dark text (0) on a light background (white).
qint64 ListColorValue(const ConfigStore& config, ConfigKey key);

// The options in config.ini (autostart stays false: it is not stored there).
Options ReadOptions(const ConfigStore& config);
// Writes the options as the settings window's Apply does: every key it owns, in one order; the
// skin only when one is chosen and it differs from the stored one; the typed number of an option
// that is off stays as it was; the track languages, trimmed, only when they changed.
void WriteOptions(const ConfigStore& config, const Options& options);

}  // namespace quenvox
