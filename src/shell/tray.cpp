/*
 * Puts up one tray icon on the first Show, refreshes it on later ones and turns its clicks into
 * action codes; the icon exists only between Show and Remove.
 */
#include "shell/tray.h"

#include <QSystemTrayIcon>

#include "core/trace.h"

namespace quenvox {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

void TrayIcon::Show(const QIcon& icon, const QString& tip) {
  tip_ = tip;
  Trace(u"tray", tip);
  if (!icon_) {
    icon_ = new QSystemTrayIcon(this);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger) Q_EMIT action(kToggleWindows);
      if (r == QSystemTrayIcon::Context) Q_EMIT action(kShowMenu);
    });
  }
  icon_->setIcon(icon);
  // A copy is changed, so tip_ keeps the "\r\n" it was given.
  QString plain = tip;
  icon_->setToolTip(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  icon_->show();
}

bool TrayIcon::inTray() const {
  return icon_ && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::Remove() {
  delete icon_;
  icon_ = nullptr;
  tip_.clear();
}

}  // namespace quenvox
