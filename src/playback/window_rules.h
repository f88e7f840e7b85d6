#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <optional>

namespace quenvox {

// What closing the main window does.
enum class CloseAction {
  HideWindows,   // both windows hide; the tray icon brings them back
  Exit,          // the program ends as the Exit item ends it, the window still open meanwhile
  CloseAndExit,  // the window closes, then the program ends
};
// `hideSetting` is main/hide: 0 hides, 1 exits, anything else closes. Hidden windows are reached
// again through the tray icon only, so without a usable one a close that would hide exits.
CloseAction DecideClose(int hideSetting, bool trayUsable);

// The tray icon at start from main/ico: 1 shows it, 0 removes it, anything else leaves it as it
// is (nothing).
std::optional<bool> TrayAtStart(double icoSetting);

// The rules of the player's windows that are settings, not drawing: what a close does, simple
// mode, always-on-top, the snapping distance, the trimming interval and the saved position.
// Loaded once from config.ini; each is written when it changes. The trimming timer lives here
// (it trims the working set, whatever window is shown).
class WindowRules : public QObject {
  Q_OBJECT

 public:
  explicit WindowRules(QObject* parent = nullptr);

  // The product name: the windows' title while nothing else is shown, the tray tip at start.
  const QString& productName() const { return productName_; }
  CloseAction closeAction(bool trayUsable) const { return DecideClose(hideSetting_, trayUsable); }
  std::optional<bool> trayAtStart() const { return trayAtStart_; }
  bool simpleMode() const { return simpleMode_; }
  bool alwaysOnTop() const { return alwaysOnTop_; }
  // Pixels; 0 means the default distance.
  int snapDistance() const { return snapDistance_; }
  // The main window's outer top-left as last saved.
  QPoint savedPosition() const { return savedPosition_; }
  // Milliseconds; 0: off.
  int trimInterval() const { return trimInterval_; }
  const QTimer& trimClock() const { return trimClock_; }

  void ToggleSimpleMode();
  void ToggleAlwaysOnTop();
  void SavePosition(QPoint topLeft);
  // Options changed in the settings window.
  void SetHideSetting(int hideSetting);
  void SetSnapDistance(int pixels);
  void SetTrimInterval(int ms);

 Q_SIGNALS:
  void simpleModeChanged(bool on);
  void alwaysOnTopChanged(bool on);
  void snapDistanceChanged(int pixels);

 private:
  QString productName_;
  int hideSetting_ = 0;
  std::optional<bool> trayAtStart_;
  bool simpleMode_ = false;
  bool alwaysOnTop_ = false;
  int snapDistance_ = 0;
  QPoint savedPosition_;
  int trimInterval_ = 0;
  QTimer trimClock_;
};

}  // namespace quenvox
