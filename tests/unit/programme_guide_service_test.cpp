#include "online/programme_guide_service.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "fixtures/loopback_server.h"
#include "support/print_qt.h"
#include "support/xmltv.h"

namespace quenvox {
namespace {

using test::LoopbackServer;

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;

// The guide served, gzip, and the service under a clock the test moves: one channel whose
// programme "新闻联播" runs from 10 minutes before the start to 20 minutes after it, then
// "天气预报".
class GuideServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<QTemporaryDir>();
    server_ = std::make_unique<LoopbackServer>(root_->path());
  }
  static void TearDownTestSuite() {
    server_.reset();
    root_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(server_->isRunning());
    ASSERT_TRUE(server_->reset());
    WriteGuide("guide.xml.gz", {{-600, 1200, "新闻联播"}, {1200, 3000, "天气预报"}});
  }

  struct Slot {
    qint64 fromSeconds, toSeconds;  // from the test's start
    QByteArray title;
  };
  void WriteGuide(const QString& name, const std::vector<Slot>& slots) {
    QByteArray xml = "<tv><channel id=\"cctv1\"><display-name>CCTV-1</display-name></channel>\n";
    for (const Slot& slot : slots) {
      const QDateTime start = QDateTime::fromMSecsSinceEpoch(start_ + slot.fromSeconds * 1000);
      const QDateTime stop = QDateTime::fromMSecsSinceEpoch(start_ + slot.toSeconds * 1000);
      xml += test::XmltvProgramme("cctv1", test::XmltvTime(start, 480), test::XmltvTime(stop, 0),
                                  slot.title);
    }
    QFile file(root_->filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::Gzip(xml + "</tv>"));
  }
  std::unique_ptr<ProgrammeGuideService> MakeService() {
    return std::make_unique<ProgrammeGuideService>(cache_.path(), [this] { return now_; });
  }
  static QString Url(const QString& path) { return server_->url(path); }
  static int Requests() { return static_cast<int>(server_->getJson("/_requests").array().size()); }
  // Waits for the programme on now to read `now`; the last one told.
  static QList<QVariant> WaitForProgramme(QSignalSpy& spy, const QString& now) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !spy.isEmpty() && spy.last().at(0).toString() == now; }, 10000))
        << now.toStdString();
    return spy.isEmpty() ? QList<QVariant>() : spy.last();
  }
  QString At(qint64 offsetMinutes) const {
    return QDateTime::fromMSecsSinceEpoch(start_ + offsetMinutes * kMinute)
        .toString(QStringLiteral("HH:mm "));
  }

  static inline std::unique_ptr<QTemporaryDir> root_;
  static inline std::unique_ptr<LoopbackServer> server_;
  QTemporaryDir cache_;
  const qint64 start_ = QDateTime::currentMSecsSinceEpoch() / kMinute * kMinute;
  qint64 now_ = start_;
};

TEST_F(GuideServiceTest, DownloadsOnceInSixHoursAndReadsTheCopyMeanwhile) {
  auto guide = MakeService();
  QSignalSpy programmes(guide.get(), &ProgrammeGuideService::programmeChanged);
  guide->SetChannel(QStringLiteral("cctv 1"), QString());  // by name
  guide->SetAddress(Url("/guide.xml.gz"));
  const QList<QVariant> told = WaitForProgramme(programmes, QStringLiteral("新闻联播"));
  EXPECT_EQ(told.value(1).toString(), At(20) + QStringLiteral("天气预报"));
  EXPECT_EQ(Requests(), 1);
  EXPECT_TRUE(QFileInfo::exists(guide->CachePath(Url("/guide.xml.gz"))));

  // A later start within 6 hours reads the copy and asks nothing.
  guide = MakeService();
  QSignalSpy again(guide.get(), &ProgrammeGuideService::programmeChanged);
  now_ = start_ + 30 * kMinute;
  guide->SetChannel(QStringLiteral("另一个名字"), QStringLiteral("cctv1"));  // by id
  guide->SetAddress(Url("/guide.xml.gz"));
  WaitForProgramme(again, QStringLiteral("天气预报"));
  EXPECT_EQ(Requests(), 1);

  // Past 6 hours the guide is downloaded again; when that fails, the copy stays in use and no
  // download is tried for another 6 hours.
  ASSERT_TRUE(server_->control("/guide.xml.gz", QStringLiteral("404")));
  now_ = start_ + 7 * kHour;
  guide->SetAddress(Url("/guide.xml.gz"));
  EXPECT_TRUE(QTest::qWaitFor([] { return Requests() == 2; }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !guide->busy(); }, 10000));
  now_ = start_ + 12 * kHour;
  guide->SetAddress(Url("/guide.xml.gz"));
  QTest::qWait(300);
  EXPECT_EQ(Requests(), 2);
  now_ = start_ + 13 * kHour + kMinute;
  guide->SetAddress(Url("/guide.xml.gz"));
  EXPECT_TRUE(QTest::qWaitFor([] { return Requests() == 3; }, 10000));
}

// A guide past the download cap (a plain one of hundreds of megabytes) is neither kept nor read.
TEST_F(GuideServiceTest, AGuideAboveTheDownloadCapIsNotKept) {
  {
    QFile file(root_->filePath(QStringLiteral("huge.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(ProgrammeGuideService::kMaxDownloadBytes + 1));
  }
  auto guide = MakeService();
  QSignalSpy programmes(guide.get(), &ProgrammeGuideService::programmeChanged);
  guide->SetChannel(QStringLiteral("CCTV-1"), QString());
  guide->SetAddress(Url("/huge.xml"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Requests() == 1 && !guide->busy(); }, 20000));
  EXPECT_FALSE(QFileInfo::exists(guide->CachePath(Url("/huge.xml"))));
  EXPECT_TRUE(programmes.isEmpty());
  QFile::remove(root_->filePath(QStringLiteral("huge.xml")));
}

TEST_F(GuideServiceTest, TheProgrammeChangesWhenItEnds) {
  ProgrammeGuideService guide(cache_.path());  // the system clock
  // The first programme ends two seconds on.
  const qint64 end = (QDateTime::currentMSecsSinceEpoch() - start_) / 1000 + 2;
  WriteGuide("soon.xml.gz", {{-600, end, "新闻联播"}, {end, 3600, "天气预报"}});
  QSignalSpy programmes(&guide, &ProgrammeGuideService::programmeChanged);
  guide.SetChannel(QStringLiteral("CCTV-1"), QString());
  guide.SetAddress(Url("/soon.xml.gz"));
  WaitForProgramme(programmes, QStringLiteral("新闻联播"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return programmes.last().at(0).toString() == QStringLiteral("天气预报"); }, 10000));
  EXPECT_EQ(programmes.last().at(1).toString(), QString());
}

TEST_F(GuideServiceTest, TodayAndTomorrowInLocalTime) {
  const QDate today = QDateTime::fromMSecsSinceEpoch(start_).date();
  now_ = today.startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch();
  const auto fromStart = [this](const QDateTime& t) {
    return (t.toMSecsSinceEpoch() - start_) / 1000;
  };
  const QDateTime midnight = today.startOfDay();
  WriteGuide("days.xml.gz",
             {{fromStart(midnight.addSecs(-7200)), fromStart(midnight.addSecs(-3600)), "昨天"},
              {fromStart(midnight.addSecs(-1800)), fromStart(midnight.addSecs(1800)), "跨午夜"},
              {fromStart(midnight.addDays(1).addSecs(3600)),
               fromStart(midnight.addDays(1).addSecs(7200)), "明天"},
              {fromStart(midnight.addDays(2).addSecs(600)),
               fromStart(midnight.addDays(2).addSecs(1200)), "后天"}});
  auto guide = MakeService();
  QSignalSpy changed(guide.get(), &ProgrammeGuideService::guideChanged);
  guide->SetChannel(QStringLiteral("CCTV-1"), QString());
  guide->SetAddress(Url("/days.xml.gz"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !guide->TodayAndTomorrow().empty(); }, 10000));
  QStringList titles;
  for (const GuideProgramme& p : guide->TodayAndTomorrow()) titles << p.title;
  EXPECT_EQ(titles, QStringList({"跨午夜", "明天"}));
}

}  // namespace
}  // namespace quenvox
