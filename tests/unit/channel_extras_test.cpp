#include <gtest/gtest.h>

#include <QFile>

#include "core/ini.h"
#include "core/text.h"
#include "stations/channel_extras.h"
#include "stations/station_selection.h"
#include "support/print_qt.h"
#include "support/program_dir.h"

namespace quenvox {
void PrintTo(const ChannelExtras& e, std::ostream* os) {
  *os << "{" << e.tvgId.toStdString() << ", " << e.logo.toStdString() << ", "
      << e.userAgent.toStdString() << ", " << e.referrer.toStdString() << "}";
}
}  // namespace quenvox

namespace quenvox::test {
namespace {

class ChannelExtrasTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    file_ = ChannelExtrasFile(ChannelExtrasFile::DefaultPath());
  }
  QByteArray Bytes() const { return file_.Read(); }

  ChannelExtrasFile file_{QString()};
};

TEST_F(ChannelExtrasTest, LiesBesideTheOwnTvList) {
  EXPECT_EQ(file_.path(), dir_.filePath(QStringLiteral("data/mytv_extra.ini")));
}

TEST_F(ChannelExtrasTest, ChannelsAndTheGuideAddressRoundTripAsGbk) {
  const ChannelExtras cctv{QStringLiteral("CCTV1.cn"), QStringLiteral("http://l/1.png"),
                           QStringLiteral("Box/1.0"), QStringLiteral("http://r/")};
  ASSERT_EQ(file_.SetChannel(QStringLiteral("央视一套"), cctv), WriteError::None);
  ASSERT_EQ(file_.SetGuideAddress(QStringLiteral("http://g/e.xml")), WriteError::None);
  ASSERT_EQ(file_.SetChannel(QStringLiteral("仅台标"), {.logo = QStringLiteral("http://l/2.png")}),
            WriteError::None);
  EXPECT_EQ(file_.Channel(QStringLiteral("央视一套")), cctv);
  EXPECT_EQ(file_.Channel(QStringLiteral("仅台标")).logo, QStringLiteral("http://l/2.png"));
  EXPECT_EQ(file_.Channel(QStringLiteral("没有")), ChannelExtras{});
  EXPECT_EQ(file_.GuideAddress(), QStringLiteral("http://g/e.xml"));
  EXPECT_EQ(
      file_.Logos({QStringLiteral("央视一套"), QStringLiteral("仅台标"), QStringLiteral("没有")}),
      (QHash<QString, QString>{{QStringLiteral("央视一套"), QStringLiteral("http://l/1.png")},
                               {QStringLiteral("仅台标"), QStringLiteral("http://l/2.png")}}));
  EXPECT_EQ(Bytes(),
            EncodeGbk(u"[channel:央视一套]\r\ntvg-id=CCTV1.cn\r\nlogo=http://l/1.png\r\n"
                      u"user-agent=Box/1.0\r\nreferrer=http://r/\r\n[Guide]\r\n"
                      u"Url=http://g/e.xml\r\n[channel:仅台标]\r\nlogo=http://l/2.png\r\n"));
  // Setting a channel again replaces all it had: an empty value removes its key.
  ASSERT_EQ(file_.SetChannel(QStringLiteral("央视一套"), {.tvgId = QStringLiteral("CCTV1")}),
            WriteError::None);
  EXPECT_EQ(file_.Channel(QStringLiteral("央视一套")),
            ChannelExtras{.tvgId = QStringLiteral("CCTV1")});
  EXPECT_EQ(file_.Channel(QStringLiteral("仅台标")).logo, QStringLiteral("http://l/2.png"));
}

// A value that would become a header line of its own, or a name that would end the section line,
// cannot get into the file.
TEST_F(ChannelExtrasTest, LineBreaksAndControlCharactersAreNotWritten) {
  const ChannelExtras bad{QStringLiteral("id"), QStringLiteral("http://l/\n[Guide]"),
                          QStringLiteral("UA\r\nX-Injected: 1"), QStringLiteral("http://r/\x01")};
  ASSERT_EQ(file_.SetChannel(QStringLiteral("台\r\n[Guide]\r\nUrl=http://evil/"), bad),
            WriteError::None);
  ASSERT_EQ(file_.SetGuideAddress(QStringLiteral("http://g/\r\nx")), WriteError::None);
  const QString text = DecodeText(Bytes());
  EXPECT_FALSE(text.contains(QStringLiteral("Injected"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("evil\r\n"))) << text.toStdString();
  EXPECT_EQ(file_.GuideAddress(), QString());
  EXPECT_EQ(file_.Channel(QStringLiteral("台 [Guide] Url=http://evil/")),
            ChannelExtras{.tvgId = QStringLiteral("id")});
  // Written by hand with a tab in it, a value reads as none.
  QFile f(file_.path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[channel:a]\r\nuser-agent=x\ty\r\nreferrer = http://r/ \r\n");
  f.close();
  EXPECT_EQ(file_.Channel(QStringLiteral("a")),
            ChannelExtras{.referrer = QStringLiteral("http://r/")});
}

TEST(ChannelExtrasWriteTest, ManyChannelsAreMergedIntoTheFileInOnePass) {
  const QByteArray old =
      "; kept\r\n[Guide]\r\nUrl=http://old/\r\n[channel:A]\r\nlogo=http://a/\r\n"
      "; dropped with its section\r\n[other]\r\nk=v\r\n";
  const QList<NamedChannelExtras> channels = {
      {QStringLiteral("a"), {.tvgId = QStringLiteral("id-a")}},
      {QStringLiteral("b"), {.logo = QStringLiteral("http://b/")}},
      {QStringLiteral(" "), {.tvgId = QStringLiteral("nameless")}},
      {QStringLiteral("b"), {.tvgId = QStringLiteral("id-b")}},
  };
  EXPECT_EQ(ChannelExtrasFile::WithChannels(old, channels, QStringLiteral("http://new/")),
            QByteArray("; kept\r\n[Guide]\r\nUrl=http://new/\r\n[channel:A]\r\ntvg-id=id-a\r\n"
                       "[other]\r\nk=v\r\n[channel:b]\r\ntvg-id=id-b\r\n"));
  // No guide address keeps the one there.
  EXPECT_EQ(ini::ReadValue(ChannelExtrasFile::WithChannels(old, {}, {}), u"guide", u"url"),
            QStringLiteral("http://old/"));
}

TEST(IniSectionsTest, ReadSectionAndWithSectionsFollowTheFileRules) {
  const QByteArray file = "[a]\nk=1\nK=2\n[b]\nj=3";
  EXPECT_EQ(ini::ReadSection(file, u"A"),
            (QList<std::pair<QString, QString>>{{"k", "1"}, {"K", "2"}}));
  EXPECT_TRUE(ini::ReadSection(file, u"c").isEmpty());
  // The last section without a line end, a new one after it, line ends as the file's own.
  EXPECT_EQ(ini::WithSections(file, {{"B", {{"x", "y\nz"}}}, {"c", {}}}),
            QByteArray("[a]\nk=1\nK=2\n[b]\nx=y z\n[c]\n"));
  EXPECT_EQ(ini::WithSections("\xEF\xBB\xBF", {{"s", {{"k", "\xE4\xB8\xAD"}}}}),
            QByteArray("\xEF\xBB\xBF[s]\r\nk=\xE4\xB8\xAD\r\n"));
}

}  // namespace
}  // namespace quenvox::test
