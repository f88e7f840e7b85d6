#include "playback/options_controller.h"

#include <QCoreApplication>

#include "core/app_paths.h"
#include "platform/autostart.h"

namespace quenvox {

// Start-up needs only config.ini; the autostart entry is read when the settings window opens.
OptionsController::OptionsController(QObject* parent)
    : QObject(parent), options_(ReadOptions(Config())) {}

const Options& OptionsController::Reload() {
  options_ = ReadOptions(Config());
  options_.autostart = AutostartEnabled(QString::fromUtf16(kAutostartName));
  return options_;
}

void OptionsController::Apply(Options chosen) {
  if (!chosen.trayIcon) chosen.close = CloseChoice::Exit;
  ClampNumbers(chosen);
  const bool newSkin = !chosen.skin.isEmpty() && chosen.skin != options_.skin;
  if (chosen.skin.isEmpty()) {
    chosen.skin = options_.skin;
    chosen.skinIndex = options_.skinIndex;
  }
  SetAutostart(QString::fromUtf16(kAutostartName), QCoreApplication::applicationFilePath(),
               chosen.autostart);
  WriteOptions(Config(), chosen);
  options_ = chosen;
  if (newSkin) Q_EMIT skinChanged(Paths().shippedDir + chosen.skin);
  Q_EMIT snapDistanceChanged(chosen.effectiveSnapDistance());
  Q_EMIT trayIconChanged(chosen.trayIcon);
  Q_EMIT trimIntervalChanged(chosen.effectiveTrimInterval());
  Q_EMIT hideSettingChanged(chosen.hideSetting());
  Q_EMIT sortingChanged(chosen.sorted);
  Q_EMIT loopingChanged(chosen.loop);
  Q_EMIT listColorsChanged(chosen.listColors);
  Q_EMIT trackLanguagesChanged();
}

}  // namespace quenvox
