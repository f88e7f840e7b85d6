#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "online/directory_reader.h"
#include "online/logo_cache.h"
#include "stations/station_notes.h"
#include "stations/station_selection.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

constexpr char kUuid[] = "9617a958-0601-11e8-ae97-52543be04c81";

QByteArray One(const QByteArray& fields) {
  return QByteArrayLiteral("[{\"stationuuid\":\"") + kUuid + "\"," + fields + "}]";
}

TEST(DirectoryReaderTest, ReadsTheDocumentedFields) {
  const DirectoryStations read = ReadDirectoryStations(One(
      R"("name":" Radio One ","url":"http://a/live","url_resolved":"https://b/live.aac",
         "homepage":"https://one.example/","favicon":"https://one.example/i.png","tags":"news,talk",
         "countrycode":"DE","language":"german","codec":"AAC","bitrate":128,"hls":1,
         "lastcheckok":0,"clickcount":321,"votes":7)"));
  ASSERT_EQ(read.answer, DirectoryAnswer::Read);
  ASSERT_EQ(read.stations.size(), 1);
  const DirectoryStation& s = read.stations[0];
  EXPECT_EQ(s.uuid, QString::fromLatin1(kUuid));
  EXPECT_EQ(s.name, QStringLiteral("Radio One"));
  EXPECT_EQ(s.url, QStringLiteral("http://a/live"));
  EXPECT_EQ(s.playAddress(), QStringLiteral("https://b/live.aac"));
  EXPECT_EQ(s.homepage, QStringLiteral("https://one.example/"));
  EXPECT_EQ(s.favicon, QStringLiteral("https://one.example/i.png"));
  EXPECT_EQ(s.tags, QStringLiteral("news,talk"));
  EXPECT_EQ(s.countryCode, QStringLiteral("DE"));
  EXPECT_EQ(s.language, QStringLiteral("german"));
  EXPECT_EQ(s.codec, QStringLiteral("AAC"));
  EXPECT_EQ(s.bitrate, 128);
  EXPECT_TRUE(s.hls);
  EXPECT_FALSE(s.lastCheckOk);
  EXPECT_EQ(s.clickCount, 321);
  EXPECT_EQ(s.votes, 7);
}

// Each row: the station's fields, and what is read of them (nullopt: the entry is dropped).
struct StationCase {
  const char* what;
  QByteArray fields;
  std::optional<DirectoryStation> expected;
};

DirectoryStation Expect(QString name, QString url, QString resolved = {}) {
  DirectoryStation s;
  s.uuid = QString::fromLatin1(kUuid);
  s.name = std::move(name);
  s.url = std::move(url);
  s.urlResolved = std::move(resolved);
  return s;
}

TEST(DirectoryReaderTest, TrustsNothingInAStation) {
  const StationCase cases[] = {
      {"javascript and file addresses",
       R"("name":"S","url":"javascript:alert-1","url_resolved":"file:///etc/passwd")",
       std::nullopt},
      {"an unsafe url with a safe resolved one",
       R"("name":"S","url":"javascript:x","url_resolved":"http://a/s")",
       Expect("S", {}, "http://a/s")},
      {"local paths and engine schemes",
       R"("name":"S","url":"/etc/passwd","url_resolved":"lavfi://sine")", std::nullopt},
      {"a line break in the address", R"("name":"S","url":"http://a/\r\nX: y")", std::nullopt},
      {"blanks around the address", R"("name":"S","url":" http://a/s ")",
       Expect("S", "http://a/s")},
      {"no name: named by its address", R"("url":"http://a/s")",
       Expect("http://a/s", "http://a/s")},
      {"a name the list format cannot hold", R"("name":"A=B [x]\r\nC","url":"http://a/s")",
       Expect(QStringLiteral("A＝B ［x］ C"), "http://a/s")},
      {"wrong types", R"("name":42,"url":["http://a"],"url_resolved":"http://a/r","bitrate":"abc",
         "lastcheckok":"yes","clickcount":{"a":1},"votes":true,"tags":7,"favicon":3)",
       [] {
         DirectoryStation s = Expect("http://a/r", {}, "http://a/r");
         s.votes = 1;
         return s;
       }()},
  };
  for (const StationCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DirectoryStations read = ReadDirectoryStations(One(c.fields));
    ASSERT_EQ(read.answer, DirectoryAnswer::Read);
    if (!c.expected) {
      EXPECT_TRUE(read.stations.isEmpty());
      EXPECT_EQ(read.dropped, 1);
      continue;
    }
    ASSERT_EQ(read.stations.size(), 1);
    const DirectoryStation& s = read.stations[0];
    EXPECT_EQ(s.name, c.expected->name);
    EXPECT_EQ(s.url, c.expected->url);
    EXPECT_EQ(s.urlResolved, c.expected->urlResolved);
    EXPECT_EQ(s.votes, c.expected->votes);
    EXPECT_EQ(s.bitrate, 0);
    EXPECT_TRUE(s.favicon.isEmpty());
  }
}

TEST(DirectoryReaderTest, KeepsOnlyWebAddressesForPagesAndPictures) {
  const DirectoryStations read = ReadDirectoryStations(
      One(R"("url":"http://a/s","homepage":"javascript:alert-1","favicon":"file:///x.png")"));
  ASSERT_EQ(read.stations.size(), 1);
  EXPECT_TRUE(read.stations[0].homepage.isEmpty());
  EXPECT_TRUE(read.stations[0].favicon.isEmpty());
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "data:image/png;base64,AA",
                          "http://", "http://a b/", "ftp://a/", "http://a/\n"}) {
    EXPECT_FALSE(IsWebAddress(QString::fromLatin1(bad))) << bad;
  }
  EXPECT_TRUE(IsWebAddress(u"HTTPS://a.example/i.png"));
}

TEST(DirectoryReaderTest, TellsWhatKindOfAnswerCame) {
  const std::pair<std::optional<QByteArray>, DirectoryAnswer> cases[] = {
      {std::nullopt, DirectoryAnswer::NoAnswer},
      {QByteArray("<html><body>503</body></html>"), DirectoryAnswer::NotJson},
      {QByteArray("[{\"stationuuid\": \"a\", \"name\": \"Cut"), DirectoryAnswer::NotJson},
      {QByteArray(""), DirectoryAnswer::NotJson},
      {QByteArray("{\"ok\": false}"), DirectoryAnswer::WrongShape},
      {QByteArray("[]"), DirectoryAnswer::Read},
  };
  for (const auto& [body, answer] : cases) {
    EXPECT_EQ(ReadDirectoryStations(body).answer, answer) << body.value_or("(none)").constData();
  }
  const DirectoryStations mixed =
      ReadDirectoryStations(QByteArray(R"([null, 17, "x", {"stationuuid": 5, "url": "http://a"},
                                            {"stationuuid": "../x", "url": "http://a"}])"));
  EXPECT_TRUE(mixed.stations.isEmpty());
  EXPECT_EQ(mixed.dropped, 5);
}

TEST(DirectoryReaderTest, KeepsTheFirstTenThousandOfAHugeList) {
  QByteArray body = "[";
  for (int i = 0; i < 100000; ++i) {
    if (i) body += ',';
    body += R"({"stationuuid":"ab","url":"http://a/)" + QByteArray::number(i) + "\"}";
  }
  body += ']';
  const DirectoryStations read = ReadDirectoryStations(body);
  EXPECT_EQ(read.stations.size(), kMaxDirectoryStations);
  EXPECT_TRUE(read.capped);
  EXPECT_EQ(read.stations.last().url, QStringLiteral("http://a/9999"));
}

TEST(DirectoryReaderTest, SpellsTheSearchAsTheDirectoryAsks) {
  const QUrl base(QStringLiteral("http://127.0.0.1:8080/"));
  EXPECT_EQ(DirectorySearchAddress(
                base,
                {QStringLiteral("jazz & blues+1"), QStringLiteral("DE"), QStringLiteral("german"),
                 QStringLiteral("音乐"), QStringLiteral("MP3")},
                200)
                .toEncoded(),
            QByteArray("http://127.0.0.1:8080/json/stations/search?name=jazz%20%26%20blues%2B1"
                       "&countrycode=DE&language=german&tag=%E9%9F%B3%E4%B9%90&codec=MP3"
                       "&hidebroken=true&order=clickcount&reverse=true&limit=100&offset=200"));
  EXPECT_EQ(DirectorySearchAddress(base, {}, -5).toEncoded(),
            QByteArray("http://127.0.0.1:8080/json/stations/search?name=&countrycode=&language="
                       "&tag=&codec=&hidebroken=true&order=clickcount&reverse=true&limit=100"
                       "&offset=0"));
  EXPECT_EQ(DirectoryClickAddress(base, QStringLiteral("ab-1")).toEncoded(),
            QByteArray("http://127.0.0.1:8080/json/url/ab-1"));
  EXPECT_EQ(
      DirectoryByUuidAddress(base, {QStringLiteral("a-1"), QStringLiteral("b-2")}).toEncoded(),
      QByteArray("http://127.0.0.1:8080/json/stations/byuuid?uuids=a-1,b-2"));
}

TEST(DirectoryReaderTest, ReadsFilterListsServersAndClicks) {
  const QByteArray countries =
      R"([{"name":"Germany","iso_3166_1":"DE","stationcount":3},{"name":"Nowhere"},
          {"name":"France","iso_3166_1":"FR"}])";
  const DirectoryChoices read = ReadDirectoryChoices(DirectoryFilter::Country, countries);
  ASSERT_EQ(read.choices.size(), 2);
  EXPECT_EQ(read.choices[0].value, QStringLiteral("DE"));
  EXPECT_EQ(read.choices[0].label, QStringLiteral("Germany (DE) · 3"));
  EXPECT_EQ(read.choices[1].label, QStringLiteral("France (FR)"));
  const DirectoryChoices tags =
      ReadDirectoryChoices(DirectoryFilter::Tag, QByteArray(R"([{"name":"jazz"},{"name":3}])"));
  ASSERT_EQ(tags.choices.size(), 1);
  EXPECT_EQ(tags.choices[0].value, QStringLiteral("jazz"));

  EXPECT_EQ(
      ReadDirectoryServers(QByteArray(
                               R"([{"name":"de1.api.example"},{"name":"evil/../x"},{"name":"a b"},
                    {"name":"de1.api.example"},{"name":"nl1.api.example"}])"),
                           QUrl(QStringLiteral("https://all.api.example/json"))),
      (QList<QUrl>{QUrl(QStringLiteral("https://de1.api.example")),
                   QUrl(QStringLiteral("https://nl1.api.example"))}));
  EXPECT_EQ(ReadClickAddress(QByteArray(R"({"ok":true,"url":"http://a/s"})")),
            QStringLiteral("http://a/s"));
  EXPECT_EQ(ReadClickAddress(QByteArray(R"({"ok":true,"url":"javascript:x"})")), QString());
}

QByteArray Png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data();
}

TEST(LogoTest, ReadsPicturesOnlyAndScalesThemDown) {
  EXPECT_EQ(ReadLogo(Png(16, 16)).size(), QSize(16, 16));
  EXPECT_EQ(ReadLogo(Png(256, 128)).size(), QSize(kLogoSize, kLogoSize / 2));
  EXPECT_TRUE(ReadLogo("<html><body>not found</body></html>").isNull());
  EXPECT_TRUE(ReadLogo(Png(16, 16).left(40)).isNull());
  EXPECT_TRUE(ReadLogo(QByteArray(kMaxLogoBytes + 1, 'x')).isNull());
  EXPECT_TRUE(ReadLogo(QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")).isNull());
}

TEST(StationNotesTest, KeepsIdsAndMarksInTheSideFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stationnotes.txt"));
  const QDateTime at(QDate(2027, 1, 3), QTime(8, 30), Qt::UTC);
  {
    StationNotes notes(path);
    notes.Remember(ListPage::Radio, QStringLiteral("中文台"), QString::fromLatin1(kUuid));
    notes.Remember(ListPage::Radio, QStringLiteral("坏"), QStringLiteral("../../etc"));
    notes.Mark(ListPage::Radio, QStringLiteral("中文台"), StationMark::Broken, at);
    notes.Mark(ListPage::Radio, QStringLiteral("中文台"), StationMark::Broken, at.addDays(3));
    notes.Mark(ListPage::Tv, QStringLiteral("频道\t一"), StationMark::FailedToOpen, at);
  }
  StationNotes notes(path);
  const QList<RememberedStation> remembered = notes.Remembered();
  ASSERT_EQ(remembered.size(), 1);
  EXPECT_EQ(remembered[0].name, QStringLiteral("中文台"));
  EXPECT_EQ(remembered[0].uuid, QString::fromLatin1(kUuid));
  const StationNote* broken = notes.Find(ListPage::Radio, QStringLiteral("中文台"));
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->mark, StationMark::Broken);
  EXPECT_EQ(broken->since, at);  // marked again: the first date stays
  EXPECT_TRUE(StationMarkTip(*broken).contains(at.toLocalTime().toString(u"yyyy-MM-dd")));
  ASSERT_TRUE(notes.Find(ListPage::Tv, QStringLiteral("频道 一")));
  EXPECT_FALSE(notes.Find(ListPage::Radio, QStringLiteral("频道 一")));

  notes.ClearMark(ListPage::Tv, QStringLiteral("频道 一"));
  EXPECT_TRUE(notes.Marked(ListPage::Tv).isEmpty());
  EXPECT_EQ(StationNotes(path).Marked(ListPage::Tv).size(), 0);
}

TEST(StationNotesTest, DropsDamagedLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stationnotes.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "radio\tA\tab-12\t0\t\r\nradio\tB\tnot a uuid!\t1\tyesterday\r\n"
      "garbage line\r\ntv\t\tab\t0\t\r\nradio\tC\t\t2\t2027-01-01T00:00:00Z\r\n");
  file.close();
  StationNotes notes(path);
  EXPECT_EQ(notes.Remembered().size(), 1);
  EXPECT_FALSE(notes.Find(ListPage::Radio, QStringLiteral("B")));
  ASSERT_TRUE(notes.Find(ListPage::Radio, QStringLiteral("C")));
  EXPECT_EQ(notes.Find(ListPage::Radio, QStringLiteral("C"))->mark, StationMark::Unknown);
}

}  // namespace
}  // namespace quenvox
