#include "desktop/notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "core/app_paths.h"
#include "core/options.h"

namespace quenvox {
namespace {

constexpr int kAnswerWaitMs = 5000;

}  // namespace

QDBusMessage TitleNotification(const QString& station, const QString& title, quint32 replacesId) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call.setAutoStartService(false);
  const QString entry = QStringLiteral("org.quenvox.Quenvox");
  call << QStringLiteral("Quenvox") << replacesId << entry << title << station.toHtmlEscaped()
       << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"), entry}} << qint32(-1);
  return call;
}

TitleNotifier::TitleNotifier(QDBusConnection bus, std::function<bool()> inView, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), inView_(std::move(inView)) {}

void TitleNotifier::OnNowPlaying(const QString& station, const QString& title) {
  if (station == station_ && title == title_) return;
  station_ = station;
  title_ = title;
  if (title.isEmpty() || inView_() || !TitleNotificationsOn(Config())) return;
  waiting_ = {station, title};
  if (!sending_) Send();
}

void TitleNotifier::Send() {
  const auto [station, title] = *waiting_;
  waiting_.reset();
  sending_ = true;
  auto* watcher = new QDBusPendingCallWatcher(
      bus_.asyncCall(TitleNotification(station, title, shownId_), kAnswerWaitMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            const QDBusPendingReply<quint32> reply = *answered;
            if (reply.isValid()) shownId_ = reply.value();
            sending_ = false;
            if (waiting_) Send();
          });
}

}  // namespace quenvox
