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

}  // namespace
}  // namespace quenvox
