/*
 * Checks how setting texts become numbers and how ConfigStore reads, writes and keeps a history in
 * its file. The conversions are plain functions tested by table; the store tests each get a fresh
 * folder whose config.ini does not exist at first.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/config_store.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(ConfigConversionTest, IntegersTakeTheLeadingInteger) {
  // Values out of range stop at the limits of int, full-width digits do not count as digits, and
  // "0x10" ends at the x and gives 0. The lowest int is written as a subtraction because
  // 2147483648 itself does not fit an int.
  const std::pair<const char16_t*, int> cases[] = {
      {u"", 0},          {u"abc", 0},  {u"280", 280}, {u" -12 ", -12},
      {u"3000ms", 3000}, {u"2.9", 2},  {u"+7", 7},    {u"99999999999", 2147483647},
      {u"-", 0},         {u"１２", 0}, {u"0x10", 0},  {u"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ToInt(text), expected) << QString::fromUtf16(text).toStdString();
  }
}

TEST(ConfigConversionTest, NumbersTakeTheLeadingRealNumber) {
  // Texts for nan, inf and an overflowing 1e999 give 0, so these never reach a caller as
  // non-finite values. 1.00000005 would turn into 1 if it passed through a float.
  const std::pair<const char16_t*, double> cases[] = {
      {u"", 0},
      {u"abc", 0},
      {u"255.9", 255.9},
      {u"1.00000005", 1.00000005},
      {u"-0.5x", -0.5},
      {u".5", 0.5},
      {u"1e3", 1000},
      {u"nan", 0},
      {u"inf", 0},
      {u"1e999", 0},
      {u" 16777215 ", 16777215},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_DOUBLE_EQ(ToNumber(text), expected) << QString::fromUtf16(text).toStdString();
  }
}

class ConfigStoreTest : public ::testing::Test {
 protected:
  // Declared before config_, whose initialiser takes the file path from it.
  QTemporaryDir dir_;
  ConfigStore config_{dir_.filePath(QStringLiteral("config.ini"))};
};

TEST_F(ConfigStoreTest, MissingFileReadsAsEmptyAndZero) {
  EXPECT_EQ(config_.ReadText(keys::kSoftName), QString());
  EXPECT_EQ(config_.ReadInt(keys::kMoshi), 0);
  EXPECT_EQ(config_.ReadNumber(keys::kIco), 0.0);
}

TEST_F(ConfigStoreTest, SortKeyWrittenAsListIsReadAsList) {
  config_.WriteText(u"main", u"List", u"1");
  // A missing key also reads as 0, so the 1 is checked first to prove that the key is found.
  EXPECT_EQ(config_.ReadInt(keys::kList), 1);
  config_.WriteText(u"main", u"List", u"0");
  EXPECT_EQ(config_.ReadInt(keys::kList), 0);
}

TEST_F(ConfigStoreTest, HistoryKeepsTheFiveNewestAddresses) {
  // Six addresses are pushed into five places: F ends up as entry 1, B as entry 5, and A drops out
  // without moving on to an entry 6.
  for (const char16_t* a : {u"A", u"B", u"C", u"D", u"E", u"F"}) config_.PushHistory(a);
  const char16_t* expected[] = {u"F", u"E", u"D", u"C", u"B"};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(config_.ReadText(keys::kNotelist, QString::number(n)),
              QString::fromUtf16(expected[n - 1]));
  }
  EXPECT_EQ(config_.ReadText(keys::kNotelist, u"6"), QString());
}

}  // namespace
}  // namespace quenvox
