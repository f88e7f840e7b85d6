#pragma once

#include <QObject>
#include <QString>

class QIcon;
class QSystemTrayIcon;

namespace quenvox {

// The tray icon. Its state is the program's own, so it is the same with or without a tray host.
class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // Action codes reported by the icon.
  static constexpr int kToggleWindows = 2;  // a left click
  static constexpr int kShowMenu = 3;       // a right click

  explicit TrayIcon(QObject* parent = nullptr);

  // Adds the icon, or replaces the picture and tip of the one shown.
  void Show(const QIcon& icon, const QString& tip);
  void Remove();
  bool shown() const { return icon_ != nullptr; }
  // Whether the icon is shown and a tray host shows it: the user can click it.
  bool inTray() const;
  // The tip as the program set it; line breaks are "\r\n".
  const QString& tip() const { return tip_; }

 Q_SIGNALS:
  void action(int code);

 private:
  QSystemTrayIcon* icon_ = nullptr;
  QString tip_;
};

}  // namespace quenvox
