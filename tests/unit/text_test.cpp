#include <gtest/gtest.h>

#include "core/text.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(TextTest, LengthCountsGbkBytes) {
  EXPECT_EQ(TextLength(QString()), 0);
  EXPECT_EQ(TextLength(u"abc"), 3);
  EXPECT_EQ(TextLength(u"正在播放"), 8);
  EXPECT_EQ(TextLength(u"a电b"), 4);
}

TEST(TextTest, TruncToIntTruncatesTowardZero) {
  EXPECT_EQ(TruncToInt(142.9), 142);
  EXPECT_EQ(TruncToInt(-0.5), 0);
  EXPECT_EQ(TruncToInt(-10.0), -10);
  EXPECT_EQ(TruncToInt(-2.7), -2);
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
  EXPECT_EQ(TruncToInt(1e300), std::numeric_limits<qint64>::max());
}

TEST(TextTest, GbkRoundTripsAndDecodesByteOrderMarks) {
  const QString chinese = QStringLiteral("中文电台 ABC ✓");
  const QByteArray gbk = EncodeGbk(chinese);
  EXPECT_EQ(gbk.left(8), QByteArray("\xD6\xD0\xCE\xC4\xB5\xE7\xCC\xA8"));
  EXPECT_EQ(DecodeText(gbk), chinese);
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF" + chinese.toUtf8()), chinese);
  // Invalid bytes do not stop the decoding.
  EXPECT_EQ(DecodeGbk(QByteArray("a\xFF"
                                 "b")),
            QStringLiteral("a\uFFFDb"));
  EXPECT_EQ(DecodeGbk(QByteArray("a\xB5")), QStringLiteral("a\uFFFD"));
}

TEST(TextTest, StreamTitlesFallBackToGbk) {
  const QString title = QStringLiteral("新闻频道");
  EXPECT_EQ(DecodeUtf8OrGbk(title.toUtf8()), title);
  EXPECT_EQ(DecodeUtf8OrGbk(EncodeGbk(title)), title);
}

// A title arrives from whoever runs the station: what would break the line it is shown in, act on
// a terminal or turn the text around goes; every printable character stays.
TEST(TextTest, CleanTitleKeepsOneLineOfPrintableText) {
  const struct {
    const char16_t* title;
    const char16_t* clean;
  } cases[] = {
      {u"新闻联播 — 晚间版 🎵 (Live!) 50% & <b>", u"新闻联播 — 晚间版 🎵 (Live!) 50% & <b>"},
      {u"", u""},
      {u"Artist\r\nTitle", u"Artist Title"},
      {u"\nA\tB\n\n", u"A B"},
      {u"A \n B", u"A  B"},  // blanks stay as they are
      {u"A\x2028"
       u"B\x0085"
       u"C",
       u"A B C"},  // the Unicode line and paragraph breaks
      {u"A\aB\bC\x7F"
       u"D\x0F",
       u"ABCD"},
      {u"A\x0080"
       u"B\x009B"
       u"C\x009F",
       u"ABC"},  // C1 controls
      {u"\x1B[31;1mRed\x1B[0m", u"Red"},
      {u"\x1B]0;window title\a"
       u"Song",
       u"Song"},
      {u"\x1B]2;x\x1B\\Song", u"Song"},
      {u"\x1B"
       u"cReset \x1B(Bset",
       u"Reset set"},
      {u"Song\x1B", u"Song"},
      {u"Song\x1B[12", u"Song"},
      {u"\x202E"
       u"3pm.exe\x202C",
       u"3pm.exe"},
      {u"\x202A\x202B\x202D\x2066\x2067\x2068\x2069"
       u"歌",
       u"歌"},
      {u"\x200F"
       u"שלום",
       u"\x200F"
       u"שלום"},  // a direction mark overrides nothing
  };
  for (const auto& c : cases) {
    const QStringView title(c.title, std::char_traits<char16_t>::length(c.title));
    EXPECT_EQ(CleanTitle(title), QString::fromUtf16(c.clean)) << title.toString().toStdString();
  }
  EXPECT_EQ(CleanTitle(QStringView(u"A\0B", 3)), QStringLiteral("AB"));
}

// Downloads are kept only when they are text of ours.
TEST(TextTest, OurTextIsGbkOrMarkedUtf8) {
  const std::pair<QByteArray, bool> cases[] = {
      {"plain ASCII", true},
      {EncodeGbk(u"新闻频道"), true},
      {"\xEF\xBB\xBF" + QString::fromUtf8("新闻").toUtf8(), true},
      {QString::fromUtf8("新闻").toUtf8(), false},  // UTF-8 without its mark
      {"\xEF\xBB\xBF\xFF", false},
      {"\xFF\xFE", false},
  };
  for (const auto& [bytes, ours] : cases) EXPECT_EQ(IsOurText(bytes), ours) << bytes.toHex().data();
}

}  // namespace
}  // namespace quenvox
