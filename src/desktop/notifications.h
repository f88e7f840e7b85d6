#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace quenvox {

// The message that shows a title on the desktop (org.freedesktop.Notifications.Notify): the title
// as its summary, the station as its body (markup escaped: the service may read the body as
// markup, and both come from the station), in place of the notification `replacesId` (0: none).
// It never starts a notification service that does not run.
QDBusMessage TitleNotification(const QString& station, const QString& title, quint32 replacesId);

// Tells the desktop of each new title a station sends while the player's windows are out of view
// (hidden, or none of them active), unless main/notify turns it off. Each notification replaces
// the one before, so that they never pile up. The calls do not wait: without a notification
// service the bus answers with an error, and nothing is shown.
class TitleNotifier : public QObject {
  Q_OBJECT

 public:
  // `inView`: whether a window of the player is shown and active.
  TitleNotifier(QDBusConnection bus, std::function<bool()> inView, QObject* parent = nullptr);

  // What plays, as PlayerStatus::nowPlayingChanged tells it (again and again while it plays).
  void OnNowPlaying(const QString& station, const QString& title);

 private:
  // Sends the title waiting; its answer is the notification to replace next.
  void Send();

  QDBusConnection bus_;
  std::function<bool()> inView_;
  QString station_;
  QString title_;
  quint32 shownId_ = 0;  // the notification last shown; 0: none
  bool sending_ = false;
  // The newest title to show once the call under way has its answer.
  std::optional<std::pair<QString, QString>> waiting_;
};

}  // namespace quenvox
