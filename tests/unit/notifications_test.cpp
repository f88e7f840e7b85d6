#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

#include "core/config_store.h"
#include "core/options.h"
#include "desktop/notifications.h"
#include "support/print_qt.h"
#include "support/program_dir.h"

namespace quenvox::test {
namespace {

// A notification service on the test's bus: it keeps what it is asked to show, and answers with
// the notification's id (the one replaced, or a new one).
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Shown {
    quint32 replaces;
    QString summary;
    QString body;
  };
  std::vector<Shown> shown;

 public Q_SLOTS:
  quint32 Notify(const QString&, quint32 replacesId, const QString&, const QString& summary,
                 const QString& body, const QStringList&, const QVariantMap&, int) {
    shown.push_back({replacesId, summary, body});
    return replacesId != 0 ? replacesId : ++lastId_;
  }

 private:
  quint32 lastId_ = 40;
};

// A private session bus (dbus-daemon, ended with the test), whose configuration names a folder
// of activatable services: a notification service there would leave a file behind if the bus
// ever started it.
class NotificationsTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    const QString services = dir_.filePath(QStringLiteral("services"));
    QDir().mkpath(services);
    WriteFile(services + QStringLiteral("/org.freedesktop.Notifications.service"),
              QStringLiteral("[D-BUS Service]\nName=org.freedesktop.Notifications\n"
                             "Exec=/usr/bin/touch %1\n")
                  .arg(activated()));
    WriteFile(dir_.filePath(QStringLiteral("bus.conf")),
              QStringLiteral(
                  "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>"
                  "<auth>EXTERNAL</auth>"
                  "<servicedir>%2</servicedir><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy>"
                  "</busconfig>")
                  .arg(dir_.path(), services));
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + dir_.filePath(QStringLiteral("bus.conf")),
                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon_.waitForReadyRead(10000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QDBusConnection player = QDBusConnection::connectToBus(address_, QStringLiteral("player"));
    ASSERT_TRUE(player.isConnected()) << address_.toStdString();
    notifier_ = std::make_unique<TitleNotifier>(player, [this] { return inView_; });
  }
  void TearDown() override {
    notifier_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("player"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    daemon_.terminate();
    daemon_.waitForFinished(5000);
    ProgramDirTest::TearDown();
  }

  static void WriteFile(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  QString activated() const { return dir_.filePath(QStringLiteral("activated")); }
  QDBusConnection player() {
    return QDBusConnection::connectToBus(address_, QStringLiteral("player"));
  }
  // The fake service takes the notification service's name on the bus.
  void StartService() {
    QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("service"));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service_,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  // Waits until the service has shown `count` notifications (or 5 s).
  bool ShownCount(size_t count) {
    return QTest::qWaitFor([&] { return service_.shown.size() >= count; }, 5000) &&
           service_.shown.size() == count;
  }

  QProcess daemon_;
  QString address_;
  FakeNotifications service_;
  bool inView_ = false;
  std::unique_ptr<TitleNotifier> notifier_;
};

// Each new title replaces the notification before it; a title told again, one that changes while
// the windows are in view, and an empty one show nothing.
TEST_F(NotificationsTest, EachNewTitleReplacesTheLastNotification) {
  StartService();
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QStringLiteral("新闻"));
  ASSERT_TRUE(ShownCount(1));
  EXPECT_EQ(service_.shown[0].replaces, 0u);
  EXPECT_EQ(service_.shown[0].summary, QStringLiteral("新闻"));
  EXPECT_EQ(service_.shown[0].body, QStringLiteral("中国之声"));
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QStringLiteral("新闻"));
  notifier_->OnNowPlaying(QStringLiteral("A&B <台>"), QStringLiteral("<b>歌</b>"));
  ASSERT_TRUE(ShownCount(2));
  EXPECT_EQ(service_.shown[1].replaces, 41u);
  EXPECT_EQ(service_.shown[1].summary, QStringLiteral("<b>歌</b>"));
  EXPECT_EQ(service_.shown[1].body, QStringLiteral("A&amp;B &lt;台&gt;"));
  inView_ = true;
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QStringLiteral("天气"));
  inView_ = false;
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QStringLiteral("天气"));  // seen already
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QString());
  // Titles that come faster than the answers: the newest one shows, still in the same place.
  for (const char* title : {"一", "二", "三"}) {
    notifier_->OnNowPlaying(QStringLiteral("中国之声"), QString::fromUtf8(title));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return service_.shown.back().summary == u"三"; }, 5000));
  for (size_t i = 2; i < service_.shown.size(); ++i) {
    EXPECT_NE(service_.shown[i].summary, QStringLiteral("天气"));
    EXPECT_EQ(service_.shown[i].replaces, 41u) << service_.shown[i].summary.toStdString();
  }
  EXPECT_LE(service_.shown.size(), 5u);
}

TEST_F(NotificationsTest, TheSettingTurnsThemOff) {
  StartService();
  Config().WriteInt(keys::kNotify, 0);
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QStringLiteral("新闻"));
  Config().WriteInt(keys::kNotify, 1);
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QStringLiteral("天气"));
  ASSERT_TRUE(ShownCount(1));
  EXPECT_EQ(service_.shown[0].summary, QStringLiteral("天气"));
}

// Without a notification service nothing is shown and none is started; the calls' answers (errors)
// come at once, so that a service that comes later is asked for the next title.
TEST_F(NotificationsTest, WithoutAServiceNothingHappens) {
  for (const char* title : {"一", "二", "三"}) {
    notifier_->OnNowPlaying(QStringLiteral("中国之声"), QString::fromUtf8(title));
  }
  // A service that comes later is asked only for the titles after the answers came.
  StartService();
  notifier_->OnNowPlaying(QStringLiteral("中国之声"), QStringLiteral("四"));
  ASSERT_TRUE(ShownCount(1));
  EXPECT_EQ(service_.shown[0].summary, QStringLiteral("四"));
  EXPECT_EQ(service_.shown[0].replaces, 0u);
  EXPECT_FALSE(QFile::exists(activated()));
}

}  // namespace
}  // namespace quenvox::test

#include "notifications_test.moc"
