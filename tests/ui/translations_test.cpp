#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "app/app_main.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

// Qt's own words in the program's dialogs are Chinese like the rest of it.
TEST(QtTranslationsTest, QtsOwnWordsReadChinese) {
  QTranslator* translator = InstallQtTranslations();
  ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is not installed";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace
}  // namespace quenvox
