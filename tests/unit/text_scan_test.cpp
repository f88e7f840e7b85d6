#include <gtest/gtest.h>

#include <QStringList>

#include "core/text.h"
#include "core/text_scan.h"

namespace quenvox {
namespace {

TEST(TextScannerTest, StepsOverWholeCharacters) {
  struct Case {
    QByteArray bytes;
    qsizetype size;  // of the character at 0
  };
  const Case cases[] = {
      {"a", 1},
      {"\x81\x5D", 2},          // 乚: a trail byte that looks like "]"
      {"\x81\x30\x81\x30", 4},  // a GB18030 four-byte character
      {"\x81\x30\x61\x81", 1},  // not a four-byte character: the lead stands alone
      {"\x81\x0A", 1},          // a line end is never a trail byte
      {"\x80\x41", 1},          // 0x80 leads nothing
      {"\xFF\x41", 1},
      {"\x81", 1},  // cut at the end
  };
  for (const Case& c : cases) {
    const TextScanner scanner(c.bytes);
    EXPECT_EQ(scanner.charSize(0, scanner.size()), c.size) << c.bytes.toHex().toStdString();
  }
}

TEST(TextScannerTest, FindsCharactersNotTrailBytes) {
  const TextScanner gbk(EncodeGbk(u"[a]乚乚"));  // the last "]" byte is a trail byte
  EXPECT_EQ(gbk.lastOf(TextSpan{0, gbk.size()}, ']'), 2);
  EXPECT_EQ(gbk.lastOf(TextSpan{0, gbk.size()}, '['), 0);
  const TextScanner none(EncodeGbk(u"乚乕"));
  EXPECT_FALSE(none.lastOf(TextSpan{0, none.size()}, ']'));
}

TEST(TextScannerTest, NamesMatchAsciiLettersInAnyCaseOnly) {
  const TextScanner scanner(EncodeGbk(u"Main丄"));  // 丄 is 81 41: its trail byte spells "A"
  const TextSpan all{0, scanner.size()};
  EXPECT_TRUE(scanner.nameEquals(all, EncodeGbk(u"MAIN丄")));
  EXPECT_FALSE(scanner.nameEquals(all, EncodeGbk(u"main乤")));  // 乤 is 81 61: "a"
  EXPECT_FALSE(scanner.nameEquals(all, EncodeGbk(u"main")));
}

TEST(TextScannerTest, LinesEndAtEveryLineEnd) {
  const TextScanner scanner(QByteArray("a\r\nb\nc\rd"));
  QStringList lines;
  for (qsizetype pos = scanner.firstLine(); pos < scanner.size();) {
    const TextLine line = scanner.lineAt(pos);
    lines << scanner.decode(line.text);
    pos = line.next;
  }
  EXPECT_EQ(lines, (QStringList{"a", "b", "c", "d"}));
  const TextScanner utf8(
      QByteArray("\xEF\xBB\xBF"
                 "x=\xE4\xB8\xAD"));
  EXPECT_EQ(utf8.decode(utf8.lineAt(utf8.firstLine()).text), QStringLiteral("x=中"));
}

}  // namespace
}  // namespace quenvox
