#include "online/programme_guide.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QStringList>

#include "support/print_qt.h"
#include "support/xmltv.h"

namespace quenvox {
namespace {

using test::Gzip;

// One line per channel: "id|names|programmes", each programme "dd HH:mm-HH:mm title" in UTC.
QStringList Describe(const ProgrammeGuide& guide) {
  QStringList lines;
  auto at = [](qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("dd HH:mm"));
  };
  for (const GuideChannel& channel : guide.channels) {
    QStringList programmes;
    for (const GuideProgramme& p : channel.programmes) {
      programmes << at(p.startMs) + u'-' + at(p.stopMs).mid(3) + u' ' + p.title;
    }
    lines << channel.id + u'|' + channel.names.join(u',') + u'|' + programmes.join(u';');
  }
  return lines;
}

const QByteArray kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"t\">\n";
const QByteArray kChannels =
    "<channel id=\"cctv1\"><display-name lang=\"zh\">CCTV-1 综合</display-name>"
    "<display-name>CCTV1</display-name><icon src=\"http://127.0.0.1:9/logo.png\"/></channel>\n";

struct ReadCase {
  const char* what;
  QByteArray body;  // between kHead + kChannels and </tv>
  QStringList expected;
};

class GuideReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(GuideReadTest, PlainAndGzipReadTheSame) {
  const ReadCase& c = GetParam();
  const QByteArray xml = kHead + kChannels + c.body + "</tv>\n";
  for (const QByteArray& data : {xml, Gzip(xml)}) {
    const ProgrammeGuide guide = ReadProgrammeGuide(data);
    EXPECT_EQ(guide.outcome, GuideReadOutcome::Complete) << c.what;
    EXPECT_EQ(Describe(guide), c.expected) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuideReadTest,
    testing::Values(
        ReadCase{"offsets are respected",
                 "<programme start=\"20270103200000 +0800\" stop=\"20270103203000 +0800\" "
                 "channel=\"cctv1\"><title>新闻联播</title></programme>"
                 "<programme start=\"20270103123000 +0000\" stop=\"20270103083000 -0500\" "
                 "channel=\"cctv1\"><title>天气预报</title></programme>"
                 "<programme start=\"202701031400 +05:30\" stop=\"20270103090000Z\" "
                 "channel=\"cctv1\"><title>焦点访谈</title></programme>",
                 {"cctv1|CCTV-1 综合,CCTV1|03 08:30-09:00 焦点访谈;03 12:00-12:30 新闻联播;"
                  "03 12:30-13:30 天气预报"}},
        ReadCase{"times without an offset are UTC",
                 "<programme start=\"20270103200000\" stop=\"20270103210000\" channel=\"cctv1\">"
                 "<title>A</title></programme>",
                 {"cctv1|CCTV-1 综合,CCTV1|03 20:00-21:00 A"}},
        ReadCase{"out of order is sorted; overlaps end where the next starts; a missing stop "
                 "ends at the next start, the last one an hour on; the first of one start stays",
                 "<programme start=\"20270103220000 +0000\" channel=\"cctv1\"><title>D</title>"
                 "</programme>"
                 "<programme start=\"20270103210000 +0000\" channel=\"cctv1\"><title>C</title>"
                 "</programme>"
                 "<programme start=\"20270103200000 +0000\" stop=\"20270103213000 +0000\" "
                 "channel=\"cctv1\"><title>B</title></programme>"
                 "<programme start=\"20270103200000 +0000\" stop=\"20270103203000 +0000\" "
                 "channel=\"cctv1\"><title>B2</title></programme>"
                 "<programme start=\"20270103190000 +0000\" stop=\"20270103193000 +0000\" "
                 "channel=\"cctv1\"><title>A</title></programme>",
                 {"cctv1|CCTV-1 综合,CCTV1|03 19:00-19:30 A;03 20:00-21:00 B;03 21:00-22:00 C;"
                  "03 22:00-23:00 D"}},
        ReadCase{"bad times and empty programmes are left out; undeclared channels are kept by id",
                 "<programme start=\"2027010320\" stop=\"2027010320\" channel=\"cctv1\">"
                 "<title>empty</title></programme>"
                 "<programme start=\"20271303200000\" channel=\"cctv1\"><title>month 13</title>"
                 "</programme>"
                 "<programme start=\"20270103200000 +08\" channel=\"cctv1\"><title>bad zone</title>"
                 "</programme>"
                 "<programme stop=\"20270103200000\" channel=\"cctv1\"><title>no start</title>"
                 "</programme>"
                 "<programme start=\"20270103200000 +0100\" stop=\"20270103210000 +0100\" "
                 "channel=\"other\"><title>X &amp; Y &#x4E2D;</title><title>second</title>"
                 "</programme>",
                 {"cctv1|CCTV-1 综合,CCTV1|", "other||03 19:00-20:00 X & Y 中"}}));

TEST(GuideRead, TitlesAndNamesAreCut) {
  const QByteArray longText(1000, 'x');
  const QByteArray xml =
      kHead + "<channel id=\"a\"><display-name>" + longText + "</display-name></channel>" +
      test::XmltvProgramme("a", "20270103200000", "20270103210000", longText) + "</tv>";
  const ProgrammeGuide guide = ReadProgrammeGuide(xml);
  ASSERT_EQ(guide.channels.size(), 1u);
  EXPECT_EQ(guide.channels[0].names[0].size(), GuideLimits::kMaxNameLength);
  EXPECT_EQ(guide.channels[0].programmes[0].title.size(), GuideLimits::kMaxTitleLength);
}

// What must not be read: nothing of it is kept past the fault, and nothing it declares is used.
struct RefusalCase {
  const char* what;
  QByteArray xml;
  GuideReadOutcome outcome;
  int programmesKept;
};

class GuideRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(GuideRefusalTest, StopsWithTheOutcome) {
  const RefusalCase& c = GetParam();
  const ProgrammeGuide guide = ReadProgrammeGuide(c.xml);
  EXPECT_EQ(guide.outcome, c.outcome) << c.what;
  int kept = 0;
  for (const GuideChannel& channel : guide.channels) {
    kept += static_cast<int>(channel.programmes.size());
    for (const GuideProgramme& p : channel.programmes) EXPECT_FALSE(p.title.contains(u"lol"));
  }
  EXPECT_EQ(kept, c.programmesKept) << c.what;
}

const QByteArray kOne = test::XmltvProgramme("a", "20270103200000", "20270103210000", "one");

INSTANTIATE_TEST_SUITE_P(
    Cases, GuideRefusalTest,
    testing::Values(
        RefusalCase{"a DOCTYPE with entities (billion laughs)",
                    "<?xml version=\"1.0\"?><!DOCTYPE tv [<!ENTITY lol \"lol\">"
                    "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
                    "<tv>" +
                        test::XmltvProgramme("a", "20270103200000", "20270103210000", "&lol2;") +
                        "</tv>",
                    GuideReadOutcome::Doctype, 0},
        RefusalCase{"an external DTD is never fetched",
                    "<!DOCTYPE tv SYSTEM \"http://127.0.0.1:9/xmltv.dtd\"><tv>" + kOne + "</tv>",
                    GuideReadOutcome::Doctype, 0},
        RefusalCase{"an undeclared entity ends the read, the programmes before it stay",
                    "<tv>" + kOne +
                        test::XmltvProgramme("a", "20270103210000", "20270103220000", "&lol;") +
                        "</tv>",
                    GuideReadOutcome::NotXmltv, 1},
        RefusalCase{"another root", "<rss>" + kOne + "</rss>", GuideReadOutcome::NotXmltv, 0},
        RefusalCase{"not XML", "\x89PNG\r\n\x1a\n", GuideReadOutcome::NotXmltv, 0},
        RefusalCase{"a guide cut short",
                    "<tv>" + kOne + "<programme start=", GuideReadOutcome::NotXmltv, 1},
        RefusalCase{"a gzip stream cut short", Gzip("<tv>" + kOne + "</tv>").chopped(12),
                    GuideReadOutcome::BadCompression, 1},
        RefusalCase{"two gzip members read as one guide",
                    Gzip("<tv>" + kOne) +
                        Gzip(test::XmltvProgramme("a", "20270103210000", "20270103220000", "two") +
                             "</tv>"),
                    GuideReadOutcome::Complete, 2}));

// A gzip bomb: 256 MiB of blanks in a few hundred kilobytes. The read stops at the cap, having read
// no more.
TEST(GuideRead, GzipBombStopsAtTheCap) {
  const QByteArray bomb = Gzip("<tv>" + kOne, " ", 256LL << 20, "</tv>");
  ASSERT_LT(bomb.size(), 1024 * 1024);
  QBuffer buffer;
  buffer.setData(bomb);
  buffer.open(QIODevice::ReadOnly);
  const ProgrammeGuide guide = ReadProgrammeGuide(buffer);
  EXPECT_EQ(guide.outcome, GuideReadOutcome::TooLarge);
  ASSERT_EQ(guide.channels.size(), 1u);
  EXPECT_EQ(guide.channels[0].programmes.size(), 1u);  // what came before the cap stays
}

// A guide beyond the bounds: the XML text, the channels and the programmes each stop the read.
TEST(GuideRead, BoundsStopTheRead) {
  QByteArray xml = "<tv>";
  for (int i = 0; i < 40; ++i) {
    const QByteArray channel = "c" + QByteArray::number(i % 20);
    const QDateTime start = QDateTime(QDate(2027, 1, 3), QTime(0, 0), Qt::UTC).addSecs(i * 600);
    xml += test::XmltvProgramme(channel, test::XmltvTime(start, 0),
                                test::XmltvTime(start.addSecs(600), 0), "p");
  }
  xml += "</tv>";
  GuideLimits limits;
  limits.maxProgrammes = 25;
  EXPECT_EQ(ReadProgrammeGuide(xml, limits).outcome, GuideReadOutcome::TooLarge);
  limits = {};
  limits.maxChannels = 10;
  const ProgrammeGuide fewChannels = ReadProgrammeGuide(xml, limits);
  EXPECT_EQ(fewChannels.outcome, GuideReadOutcome::TooLarge);
  EXPECT_EQ(fewChannels.channels.size(), 10u);
  limits = {};
  limits.maxXmlBytes = xml.size() - 1;
  EXPECT_EQ(ReadProgrammeGuide(xml, limits).outcome, GuideReadOutcome::TooLarge);
  limits.maxXmlBytes = xml.size();
  EXPECT_EQ(ReadProgrammeGuide(xml, limits).outcome, GuideReadOutcome::Complete);

  // Only programmes that overlap the window are kept; they count toward no bound.
  limits = {};
  limits.maxProgrammes = 5;
  const QDateTime from(QDate(2027, 1, 3), QTime(1, 5), Qt::UTC);
  limits.keepFromMs = from.toMSecsSinceEpoch();
  limits.keepUntilMs = from.addSecs(1800).toMSecsSinceEpoch();
  const ProgrammeGuide window = ReadProgrammeGuide(xml, limits);
  EXPECT_EQ(window.outcome, GuideReadOutcome::Complete);
  int kept = 0;
  for (const GuideChannel& channel : window.channels) kept += int(channel.programmes.size());
  EXPECT_EQ(kept, 4);  // 01:00, 01:10, 01:20, 01:30
}

TEST(GuideRead, ChannelsAreFoundByIdThenName) {
  const QByteArray xml = kHead + kChannels +
                         "<channel id=\"cctv11\"><display-name>CCTV-11</display-name></channel>"
                         "</tv>";
  const ProgrammeGuide guide = ReadProgrammeGuide(xml);
  struct Case {
    QString tvgId, name, found;
  };
  for (const Case& c :
       {Case{"cctv11", "CCTV1", "cctv11"}, Case{"", "cctv 1", "cctv1"},
        Case{"missing", "CCTV_11", "cctv11"}, Case{"", "CCTV-111", ""}, Case{"", "", ""}}) {
    const GuideChannel* channel = guide.FindChannel(c.tvgId, c.name);
    EXPECT_EQ(channel ? channel->id : QString(), c.found)
        << c.tvgId.toStdString() << ' ' << c.name.toStdString();
  }
}

}  // namespace
}  // namespace quenvox
