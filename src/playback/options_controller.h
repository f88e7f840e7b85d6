#pragma once

#include <QObject>
#include <QString>

#include "core/options.h"

namespace quenvox {

// The name of the autostart entry the options read and write.
inline constexpr char16_t kAutostartName[] = u"quenvox";

// The one place a changed options value takes effect: it is stored (config.ini and the autostart
// entry), then announced by signals to whoever each option concerns. Every Apply announces every
// option, as a person pressing Apply expects to see each of them in force; the skin only when it
// changed.
class OptionsController : public QObject {
  Q_OBJECT

 public:
  explicit OptionsController(QObject* parent = nullptr);

  // The options as last read or applied; the autostart entry only once Reload has read it.
  const Options& options() const { return options_; }
  // Reads config.ini and the autostart entry anew.
  const Options& Reload();
  // Stores `chosen` and makes it take effect. Without a tray icon a close cannot hide: it exits.
  void Apply(Options chosen);

 Q_SIGNALS:
  // The skin file to apply, a path of the shipped files.
  void skinChanged(const QString& path);
  void trayIconChanged(bool shown);
  void snapDistanceChanged(int pixels);
  void trimIntervalChanged(int ms);
  // main/hide as now stored.
  void hideSettingChanged(int hideSetting);
  void sortingChanged(bool on);
  void loopingChanged(bool on);
  void listColorsChanged(const ListColors& colors);
  // The track languages of config.ini may have changed.
  void trackLanguagesChanged();

 private:
  Options options_;
};

}  // namespace quenvox
