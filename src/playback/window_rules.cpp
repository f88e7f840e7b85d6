/*
 * Copies the window settings from the configuration into members once and answers from those
 * copies afterwards. The toggles and SavePosition also write the new value back, while the Set
 * functions change only the copy in memory. Where a change is announced by signal, the member is
 * set first, so a slot that calls the getter sees the new value.
 */
#include "playback/window_rules.h"

#include <cmath>

#include "core/app_paths.h"
#include "core/options.h"
#include "platform/timer.h"
#include "platform/trim.h"

namespace quenvox {
namespace {

constexpr double kIcoTolerance = 0.0000001;

}  // namespace

CloseAction DecideClose(int hideSetting, bool trayUsable) {
  if (hideSetting == 0 && trayUsable) return CloseAction::HideWindows;
  if (hideSetting == 0 || hideSetting == 1) return CloseAction::Exit;
  return CloseAction::CloseAndExit;
}

std::optional<bool> TrayAtStart(double icoSetting) {
  // The setting is a floating-point number, so 1 and 0 are matched within a tolerance: 0.99999999
  // counts as 1, while 0.5 matches neither and gives no answer.
  if (std::abs(icoSetting - 1) <= kIcoTolerance) return true;
  if (std::abs(icoSetting) <= kIcoTolerance) return false;
  return std::nullopt;
}

WindowRules::WindowRules(QObject* parent) : QObject(parent) {
  const ConfigStore config = Config();
  productName_ = config.ReadText(keys::kSoftName);
  hideSetting_ = config.ReadInt(keys::kHide);
  trayAtStart_ = TrayAtStart(config.ReadNumber(keys::kIco));
  // Stored inverted: 0 means simple mode is on, and ToggleSimpleMode writes it the same way round.
  simpleMode_ = config.ReadInt(keys::kMoshi) == 0;
  alwaysOnTop_ = config.ReadInt(keys::kOntop) == 1;
  snapDistance_ = ClampSnapDistance(config.ReadInt(keys::kMagnetism));
  savedPosition_ = QPoint(config.ReadInt(keys::kLeft), config.ReadInt(keys::kTop));
  trimClock_.setObjectName(QStringLiteral("优化内存时钟"));
  connect(&trimClock_, &QTimer::timeout, this, [] { TrimWorkingSet(); });
  // Goes through the setter so that the member and the timer agree from the start. The clamp is
  // done here because the setter takes its value as given.
  SetTrimInterval(ClampTrimInterval(config.ReadInt(keys::kMemory)));
}

void WindowRules::ToggleSimpleMode() {
  simpleMode_ = !simpleMode_;
  Config().WriteText(keys::kMoshi, simpleMode_ ? u"0" : u"1");
  Q_EMIT simpleModeChanged(simpleMode_);
}

void WindowRules::ToggleAlwaysOnTop() {
  alwaysOnTop_ = !alwaysOnTop_;
  Config().WriteText(keys::kOntop, alwaysOnTop_ ? u"1" : u"0");
  Q_EMIT alwaysOnTopChanged(alwaysOnTop_);
}

void WindowRules::SavePosition(QPoint topLeft) {
  savedPosition_ = topLeft;
  const ConfigStore config = Config();
  config.WriteInt(keys::kLeft, topLeft.x());
  config.WriteInt(keys::kTop, topLeft.y());
}

void WindowRules::SetHideSetting(int hideSetting) {
  hideSetting_ = hideSetting;
}

void WindowRules::SetSnapDistance(int pixels) {
  snapDistance_ = pixels;
  Q_EMIT snapDistanceChanged(pixels);
}

void WindowRules::SetTrimInterval(int ms) {
  trimInterval_ = ms;
  SetTimerInterval(trimClock_, ms);
}

}  // namespace quenvox
