#include <gtest/gtest.h>

#include "core/name_order.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(NameOrderTest, ChineseNamesSortByPinyinBeforeLatinOnes) {
  // By character code the Chinese names would come out in the opposite order (中 < 北 < 安).
  QStringList names{"中国之声", "北京新闻", "Beta", "安徽交通", "经济之声", "alpha", "北京音乐"};
  SortNames(names);
  EXPECT_EQ(names, (QStringList{"安徽交通", "北京新闻", "北京音乐", "经济之声", "中国之声", "alpha",
                                "Beta"}));
}

TEST(NameOrderTest, TheOrderIsStrict) {
  EXPECT_TRUE(NameLess(QStringLiteral("安"), QStringLiteral("北")));
  EXPECT_FALSE(NameLess(QStringLiteral("北"), QStringLiteral("安")));
  EXPECT_FALSE(NameLess(QStringLiteral("中"), QStringLiteral("中")));
  // Names that differ in case only are still ordered, one way.
  EXPECT_NE(NameLess(QStringLiteral("cctv"), QStringLiteral("CCTV")),
            NameLess(QStringLiteral("CCTV"), QStringLiteral("cctv")));
}

}  // namespace
}  // namespace quenvox
