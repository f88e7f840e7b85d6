#include "stations/playlist.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/text.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

const char* ReasonName(SkipReason reason) {
  switch (reason) {
    case SkipReason::RefusedAddress:
      return "refused";
    case SkipReason::MissingLocalFile:
      return "missing";
    case SkipReason::RelativeAddress:
      return "relative";
  }
  return "?";
}

// One line per station ("name|category|address address") and per skipped entry
// ("skip name|address|reason").
QStringList Describe(const PlaylistReading& reading) {
  QStringList lines;
  for (const PlaylistStation& station : reading.stations) {
    lines << station.name + u'|' + station.category + u'|' + station.addresses.join(u' ');
  }
  for (const SkippedEntry& entry : reading.skipped) {
    lines << QStringLiteral("skip ") + entry.name + u'|' + entry.address + u'|' +
                 QString::fromLatin1(ReasonName(entry.reason));
  }
  return lines;
}

struct ReadCase {
  const char* label;
  QByteArray bytes;
  PlaylistFormat format;
  QStringList expected;
};

// Network entries only, no origin: the readers themselves.
TEST(PlaylistTest, ReadsEachFormat) {
  const ReadCase cases[] = {
      {"m3u with attributes",
       "#EXTM3U x-tvg-url=\"http://g/e.xml\"\n"
       "#EXTINF:-1 tvg-id=\"a,1\" tvg-logo=\"http://l/a.png\" group-title=\"News, Live\","
       "Channel \"One\", HD\n"
       "http://s/1.m3u8\n"
       "#EXTVLCOPT:http-user-agent=x\n"
       "#EXTINF:0,Two\n"
       "  rtsp://s/2  \n"
       "http://s/bare\n",
       PlaylistFormat::M3u,
       {"Channel \"One\", HD|News, Live|http://s/1.m3u8", "Two||rtsp://s/2",
        "http://s/bare||http://s/bare"}},
      {"m3u of one name twice, CR and CR LF line ends, #EXTGRP",
       "#EXTM3U\r#EXTINF:-1 group-title=Music,A\rhttp://a/1\r\n#EXTGRP:Other\r\n"
       "#EXTINF:-1,B\r\nmms://b\r\n#EXTINF:-1,A\nhttp://a/2\n#EXTINF:-1,A\nhttp://a/1\n",
       PlaylistFormat::M3u,
       {"A|Music|http://a/1 http://a/2", "B|Other|mms://b"}},
      {"m3u without header",
       "http://x/1\n#EXTINF:-1,Y\nhttp://y/1\n",
       PlaylistFormat::M3u,
       {"http://x/1||http://x/1", "Y||http://y/1"}},
      {"m3u entries the player refuses",
       "#EXTM3U\n#EXTINF:-1,Gen\nlavfi://sine\n#EXTINF:-1,Ftp\nftp://f/x\n"
       "#EXTINF:-1,Rel\nmusic/a.mp3\n#EXTINF:-1,Drive\nC:\\a.mp3\n#EXTINF:-1,Empty\nhttp://\n",
       PlaylistFormat::M3u,
       {"skip Gen|lavfi://sine|refused", "skip Ftp|ftp://f/x|refused",
        "skip Rel|music/a.mp3|relative", "skip Drive|C:\\a.mp3|relative",
        "skip Empty|http://|refused"}},
      {"pls in any letter case, ordered by number, count not trusted",
       "[Playlist]\nNumberOfEntries=1\nfile2=http://p/2\nTITLE2=Two = 2\nFile1=http://p/1\n"
       "File10=http://p/10\nTitle10=Ten\nFile2=http://p/dup\nFile99999999999999999999=http://x\n"
       "Filex=http://x\n[other]\nFile3=http://p/3\n",
       PlaylistFormat::Pls,
       {"http://p/1||http://p/1", "Two = 2||http://p/2", "Ten||http://p/10"}},
      {"xspf with alternative locations and entities",
       "\r\n  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>"
       "<track><title>Rock &amp; &lt;Roll&gt;</title><location>http://x/1?a=1&amp;b=2</location>"
       "<location>http://x/1b</location>"
       "<extension application=\"e\"><title>not this</title></extension></track>"
       "<track><location>https://x/2</location></track>"
       "</trackList></playlist>",
       PlaylistFormat::Xspf,
       {"Rock & <Roll>||http://x/1?a=1&b=2 http://x/1b", "https://x/2||https://x/2"}},
      {"xspf locations that are no addresses of ours",
       "<playlist><trackList><track><title>X</title><location>http://a/\nb</location></track>"
       "<track><title>Y</title><location>http://y&#x202E;</location>"
       "<location>http://y</location></track></trackList></playlist>",
       PlaylistFormat::Xspf,
       {"Y||http://y", "skip X|http://a/\nb|refused", "skip Y|http://y\xE2\x80\xAE|refused"}},
      {"channel list",
       "央视,#genre#\nCCTV-1,http://c/1#http://c/1b\n\nCCTV-2 , http://c/2\n"
       "卫视,#genre#\nCCTV-1,http://c/1c\nno comma\n",
       PlaylistFormat::ChannelList,
       {"CCTV-1|央视|http://c/1 http://c/1b http://c/1c", "CCTV-2|央视|http://c/2"}},
      {"names are one line of plain text",
       "#EXTM3U\n#EXTINF:-1,\xE2\x80\xAE"
       "A\tB\xC2\x9B\xEF\xBF\xBF\n http://a\n",
       PlaylistFormat::M3u,
       {"A B\xEF\xBF\xBD||http://a"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const PlaylistReading reading = ReadPlaylist(c.bytes, {});
    EXPECT_EQ(reading.format, c.format);
    EXPECT_EQ(Describe(reading), c.expected);
  }
}

struct TelevisionCase {
  const char* label;
  QByteArray bytes;
  bool television;
  QString guide;
  QStringList stations;  // as Describe gives them
  QStringList extras;    // "name|tvg-id|logo|user agent|referrer"
};

// What IPTV playlists and channel lists carry beyond names and addresses.
TEST(PlaylistTest, ReadsWhatTelevisionListsCarry) {
  const TelevisionCase cases[] = {
      {"iptv m3u: tvg-name, groups, tvg-id twice, EXTVLCOPT and the | suffix",
       "#EXTM3U url-tvg=\"http://g/a.xml,http://g/b.xml\" x-tvg-url=\"http://g/x.xml\"\n"
       "#EXTINF:-1 tvg-id=\"cctv1\" tvg-name=\"CCTV-1 综合\" tvg-logo=\"http://l/1.png\" "
       "group-title=\"央视\",CCTV1 HD\n"
       "#EXTVLCOPT:http-user-agent=Box/1.0 (Linux, like Gecko)\n"
       "#EXTVLCOPT:http-referrer=http://r/\n"
       "http://s/1.m3u8\n"
       "#EXTINF:-1 tvg-id=\"cctv1\" group-title=\"高清\",CCTV-1 备用\n"
       "http://s/1b.m3u8|User-Agent=Other&Referer=http%3A%2F%2Fr2%2F\n"
       "#EXTINF:-1 group-title=\"卫视\",湖南卫视\n"
       "http://s/2.m3u8|user-agent=Mozilla%2F5.0&Referrer=http://r3/\n"
       "#EXTINF:-1 tvg-logo=\"javascript:alert(1)\",无组\n"
       "http://s/3.m3u8?a=1|b\n",
       true,
       "http://g/a.xml",
       {"CCTV-1 综合|央视|http://s/1.m3u8 http://s/1b.m3u8", "湖南卫视|卫视|http://s/2.m3u8",
        "无组||http://s/3.m3u8?a=1|b"},
       {"CCTV-1 综合|cctv1|http://l/1.png|Box/1.0 (Linux, like Gecko)|http://r/",
        "湖南卫视|||Mozilla/5.0|http://r3/"}},
      {"header values with line breaks or control characters are none",
       "#EXTM3U\n#EXTINF:-1,X\n#EXTVLCOPT:http-referer=http://a/\tb\n"
       "http://s/x|User-Agent=a%0D%0AX-Evil:%201&Referer=http://ok/\n"
       "#EXTINF:-1,Y\n#EXTVLCOPT:http-user-agent=a%0Ab\nhttp://s/y\n",
       true,
       {},
       {"X||http://s/x", "Y||http://s/y"},
       {"X||||http://ok/", "Y|||a%0Ab|"}},
      {"an m3u of video files",
       "#EXTM3U\n#EXTINF:-1,Film\nhttp://v/a.mp4\nhttp://v/b.MKV?x=1\n",
       true,
       {},
       {"Film||http://v/a.mp4", "http://v/b.MKV?x=1||http://v/b.MKV?x=1"},
       {}},
      {"a radio m3u",
       "#EXTM3U\n#EXTINF:-1,Radio\nhttp://r/a.mp3\nhttp://r/live\n",
       false,
       {},
       {"Radio||http://r/a.mp3", "http://r/live||http://r/live"},
       {}},
      {"channel list: #genre#, url#url and the | suffix",
       "CCTV-5,http://c/5\n央视,#genre#\nCCTV-1,http://c/1|User-Agent=UA1#http://c/1b\n",
       true,
       {},
       {"CCTV-5||http://c/5", "CCTV-1|央视|http://c/1 http://c/1b"},
       {"CCTV-1|||UA1|"}},
      {"a guide that is no web address",
       "#EXTM3U x-tvg-url=\"file:///etc/passwd\"\n#EXTINF:-1 tvg-id=a,A\nhttp://a/\n",
       true,
       {},
       {"A||http://a/"},
       {"A|a|||"}},
  };
  for (const TelevisionCase& c : cases) {
    SCOPED_TRACE(c.label);
    const PlaylistReading reading = ReadPlaylist(c.bytes, {});
    EXPECT_EQ(reading.television, c.television);
    EXPECT_EQ(reading.guideAddress, c.guide);
    EXPECT_EQ(Describe(reading), c.stations);
    QStringList extras;
    for (const NamedChannelExtras& e : reading.extras) {
      extras << QStringList{e.name, e.extras.tvgId, e.extras.logo, e.extras.userAgent,
                            e.extras.referrer}
                    .join(u'|');
    }
    EXPECT_EQ(extras, c.extras);
  }
}

TEST(PlaylistTest, RefusesWhatIsNotAPlaylist) {
  const struct {
    const char* label;
    QByteArray bytes;
  } cases[] = {
      {"empty", ""},
      {"blank lines", "\n \r\n"},
      {"web page", "<!DOCTYPE html><html><body>http://x</body></html>"},
      {"other xml", "<?xml version=\"1.0\"?><rss><item>http://x</item></rss>"},
      {"plain text", "Hello, world\nhttp://x\n"},
      {"zero byte", QByteArray("#EXTM3U\nhttp://x\n\0", 18)},
      {"control character", "#EXTM3U\n\x01http://x\n"},
      {"UTF-16", QByteArray("\xFF\xFE#\0E\0X\0", 8)},
      {"entity declarations",
       "<?xml version=\"1.0\"?><!DOCTYPE playlist [<!ENTITY a \"aaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
       "<playlist><trackList><track><location>http://x/&b;</location></track></trackList>"
       "</playlist>"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE playlist SYSTEM \"file:///etc/passwd\">"
       "<playlist><trackList><track><location>http://x</location></track></trackList>"
       "</playlist>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const PlaylistReading reading = ReadPlaylist(c.bytes, {});
    EXPECT_EQ(reading.format, PlaylistFormat::None);
    EXPECT_TRUE(reading.stations.isEmpty());
  }
  // Size is judged before anything else is.
  QByteArray large = "#EXTM3U\nhttp://x\n";
  large.append(kMaxPlaylistBytes - large.size(), ' ');
  EXPECT_EQ(ReadPlaylist(large, {}).format, PlaylistFormat::M3u);
  large.append(' ');
  EXPECT_EQ(ReadPlaylist(large, {}).format, PlaylistFormat::None);
}

// A damaged file keeps what stands before the damage; nothing hostile inside it is played.
TEST(PlaylistTest, DamagedXspfKeepsTheTracksBeforeTheDamage) {
  const QByteArray head =
      "<playlist><trackList><track><title>A</title><location>http://a</location></track>";
  EXPECT_EQ(Describe(ReadPlaylist(head + "<track><title>B</title><location>http://b", {})),
            QStringList{"A||http://a"});
  EXPECT_EQ(Describe(ReadPlaylist(head + "<track><location>http://b/&undefined;</location>"
                                         "</track></trackList></playlist>",
                                  {})),
            QStringList{"A||http://a"});
  EXPECT_EQ(Describe(ReadPlaylist(head + "<track><title><b>B</b></title><location>http://b"
                                         "</location></track></trackList></playlist>",
                                  {})),
            (QStringList{"A||http://a", "B||http://b"}));
  const PlaylistReading pls = ReadPlaylist("[playlist]\nFile1\nFile2=http://b\nTitle2=\n", {});
  EXPECT_EQ(Describe(pls), QStringList{"http://b||http://b"});
}

TEST(PlaylistTest, DecodesUtf8WithOrWithoutMarkAndGbk) {
  const QString m3u =
      QStringLiteral("#EXTM3U\n#EXTINF:-1 group-title=\"新闻\",中央台 乕乚乗\nhttp://z/1\n");
  const QStringList expected{QStringLiteral("中央台 乕乚乗|新闻|http://z/1")};
  EXPECT_EQ(Describe(ReadPlaylist(m3u.toUtf8(), {})), expected);
  EXPECT_EQ(Describe(ReadPlaylist("\xEF\xBB\xBF" + m3u.toUtf8(), {})), expected);
  EXPECT_EQ(Describe(ReadPlaylist(EncodeGbk(m3u), {})), expected);
  // The mark does not hide the format line.
  EXPECT_EQ(ReadPlaylist("\xEF\xBB\xBF[playlist]\nFile1=http://a\n", {}).format,
            PlaylistFormat::Pls);
  // XSPF is decoded the same way whatever its declaration says.
  const QString xspf = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"GBK\"?><playlist><trackList><track>"
      "<title>中央台 乕乚乗</title><location>http://z/1</location></track></trackList></playlist>");
  EXPECT_EQ(Describe(ReadPlaylist(EncodeGbk(xspf), {})),
            QStringList{QStringLiteral("中央台 乕乚乗||http://z/1")});
  const QString channels = QStringLiteral("新闻,#genre#\n中央台 乕乚乗,http://z/1\n");
  EXPECT_EQ(Describe(ReadPlaylist(EncodeGbk(channels), {})), expected);
}

class PlaylistFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("sub/目录.mp3")));
    for (const char16_t* name : {u"a.mp3", u"sub/b c.mp3", u"中文 #1.mp3"}) {
      QFile file(path(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }
  QString path(const char16_t* name) const { return dir_.filePath(QString::fromUtf16(name)); }

  QTemporaryDir dir_;
};

TEST_F(PlaylistFilesTest, ResolvesLocalEntriesAgainstTheFolder) {
  const QString a = path(u"a.mp3");
  const QString bc = path(u"sub/b c.mp3");
  const QString m3u = QStringLiteral(
                          "#EXTM3U\n#EXTINF:-1,A\na.mp3\n#EXTINF:-1,A\nsub/../a.mp3\n"
                          "#EXTINF:-1,B\nsub/b c.mp3\n#EXTINF:-1,Abs\n%1\n#EXTINF:-1,Url\n%2\n"
                          "#EXTINF:-1,Gone\nmissing.mp3\n#EXTINF:-1,Folder\nsub/目录.mp3\n"
                          "#EXTINF:-1,Slashes\nfile:///%1\n")
                          .arg(a, QUrl::fromLocalFile(bc).toString());
  EXPECT_EQ(Describe(ReadPlaylist(m3u.toUtf8(), dir_.path())),
            (QStringList{"A||" + a, "B||" + bc, "Abs||" + a, "Url||" + bc, "Slashes||" + a,
                         "skip Gone|" + path(u"missing.mp3") + "|missing",
                         "skip Folder|" + path(u"sub/目录.mp3") + "|refused"}));
  // XSPF locations are URI references: percent-encoded, relative to the folder.
  const QByteArray xspf =
      "<playlist><trackList><track><title>B</title><location>sub/b%20c.mp3</location></track>"
      "<track><title>A</title><location>./a.mp3</location></track></trackList></playlist>";
  EXPECT_EQ(Describe(ReadPlaylist(xspf, dir_.path())), (QStringList{"B||" + bc, "A||" + a}));
}

TEST_F(PlaylistFilesTest, PlaylistFromTheWebNamesNoLocalFiles) {
  const QString origin = QStringLiteral("https://lists.example/tv/all.m3u?k=1");
  const QString m3u = QStringLiteral(
                          "#EXTM3U\n#EXTINF:-1,Rel\nhd/1.m3u8\n#EXTINF:-1,Root\n/live 2.ts\n"
                          "#EXTINF:-1,Up\n../r.aac\n#EXTINF:-1,Local\nfile://%1\n")
                          .arg(path(u"a.mp3"));
  EXPECT_EQ(
      Describe(ReadPlaylist(m3u.toUtf8(), origin)),
      (QStringList{"Rel||https://lists.example/tv/hd/1.m3u8",
                   "Root||https://lists.example/live%202.ts", "Up||https://lists.example/r.aac",
                   "skip Local|file://" + path(u"a.mp3") + "|refused"}));
}

TEST_F(PlaylistFilesTest, WrittenPlaylistsReadBackAsTheSameStations) {
  const QList<PlaylistStation> stations = {
      {QStringLiteral("新闻, \"综合\" & <频道>"),
       {QStringLiteral("http://s/1?a=1&b=<2>"), QStringLiteral("rtmp://s/1b")},
       QStringLiteral("央视 \"1\"")},
      {QStringLiteral("Title=1 #2 [x]"), {path(u"中文 #1.mp3")}, QStringLiteral("本地, 文件")},
      {QStringLiteral("音乐之声 乕乚乗"), {QStringLiteral("https://s/音乐 3.mp3")}, {}},
  };
  const struct {
    PlaylistWriteFormat write;
    PlaylistFormat read;
    bool keepsCategory;
  } formats[] = {{PlaylistWriteFormat::M3u8, PlaylistFormat::M3u, true},
                 {PlaylistWriteFormat::Pls, PlaylistFormat::Pls, false},
                 {PlaylistWriteFormat::Xspf, PlaylistFormat::Xspf, false}};
  for (const auto& f : formats) {
    SCOPED_TRACE(static_cast<int>(f.read));
    const PlaylistReading reading = ReadPlaylist(WritePlaylist(f.write, stations), dir_.path());
    EXPECT_EQ(reading.format, f.read);
    EXPECT_TRUE(reading.skipped.isEmpty());
    ASSERT_EQ(reading.stations.size(), stations.size());
    for (qsizetype i = 0; i < stations.size(); ++i) {
      EXPECT_EQ(reading.stations[i].name, stations[i].name);
      EXPECT_EQ(reading.stations[i].addresses, stations[i].addresses);
      EXPECT_EQ(reading.stations[i].category, f.keepsCategory ? stations[i].category : QString());
    }
  }
  // A name is written on one line, whatever it holds.
  const QByteArray m3u =
      WritePlaylist(PlaylistWriteFormat::M3u8, {{QStringLiteral("A\nB"), {"http://a"}, {}}});
  EXPECT_EQ(m3u, "#EXTM3U\n#EXTINF:-1,A B\nhttp://a\n");
}

}  // namespace
}  // namespace quenvox
