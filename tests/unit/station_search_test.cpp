#include <gtest/gtest.h>

#include "stations/station_search.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

struct SearchCase {
  const char16_t* name;
  const char16_t* query;
  bool matches;
};

TEST(StationSearchTest, NamesMatchByTextInitialsAndPinyin) {
  const SearchCase cases[] = {
      // text, case and width folded
      {u"中国之声", u"国之", true},
      {u"Alpha Radio", u"HA R", true},
      {u"ABC1电台", u"ＡＢＣ１", true},
      {u"ＡＢＣ１电台", u"abc1", true},
      {u"中国之声", u"之国", false},
      // initials, from any syllable
      {u"中国之声", u"zgzs", true},
      {u"中国之声", u"gzs", true},
      {u"中国之声", u"ZG", true},
      {u"中国之声", u"zgs", false},
      // full pinyin from the start of a syllable; the last one may be cut short
      {u"中国之声", u"zhongguozhisheng", true},
      {u"中国之声", u"guozhi", true},
      {u"中国之声", u"zhongguozhish", true},
      {u"中国之声", u"ongguo", false},
      {u"中国之声", u"hongguo", false},
      {u"中国之声", u"zhonggz", false},
      // mixed Latin and Chinese; blanks and punctuation are not syllables
      {u"CRI环球资讯", u"crihq", true},
      {u"CRI环球资讯", u"hqzx", true},
      {u"CRI环球资讯", u"huanqiu", true},
      {u"CRI环球资讯", u"crihuanqiu", true},
      {u"CRI环球资讯", u"uanqiu", false},
      {u"CCTV-1 综合", u"cctv1zh", true},
      {u"CCTV-1 综合", u"1zonghe", true},
      // full-width letters and digits take part in the syllables too
      {u"ＣＲＩ环球", u"crihq", true},
  };
  for (const SearchCase& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    const QString query = QString::fromUtf16(c.query);
    const StationSearchIndex index({name});
    EXPECT_EQ(!index.Search(query).isEmpty(), c.matches)
        << name.toStdString() << " / " << query.toStdString();
  }
}

TEST(StationSearchTest, SearchGivesTheMatchingRowsInOrder) {
  const StationSearchIndex index(
      {"中国之声", "经济之声", "音乐之声", "Alpha", "中华之声", "北京交通广播"});
  EXPECT_EQ(index.Search(QStringLiteral("zs")), (QList<int>{0, 1, 2, 4}));
  EXPECT_EQ(index.Search(QStringLiteral("zh")), (QList<int>{0, 1, 2, 4}));  // zhong, zhi, zhong
  EXPECT_EQ(index.Search(QStringLiteral("zhong")), (QList<int>{0, 4}));
  EXPECT_EQ(index.Search(QStringLiteral("jiao")), (QList<int>{5}));
  EXPECT_EQ(index.Search(QStringLiteral("q")), QList<int>{});
  EXPECT_EQ(index.Search(QString()), (QList<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(StationSearchIndex({}).Search(QStringLiteral("a")).isEmpty());
}

}  // namespace
}  // namespace quenvox
