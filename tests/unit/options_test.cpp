#include <QSignalSpy>

#include "core/options.h"
#include "playback/options_controller.h"
#include "support/print_qt.h"
#include "support/program_dir.h"
#include "support/scoped_env.h"

namespace quenvox::test {
namespace {

using OptionsTest = ProgramDirTest;

TEST_F(OptionsTest, ReadGivesEachEmptyValueItsMeaning) {
  struct Case {
    const char* name;
    QString config;
    Options expected;
  };
  Options none;  // an empty file
  none.snapping = true;
  none.close = CloseChoice::Hide;
  none.listColors = {0, 0xFFFFFF, 0, 0xFFFFFF};
  none.skinIndex = 0;
  Options all = none;
  all.trayIcon = true;
  all.trimming = true;
  all.trimIntervalMs = 60000;
  all.snapping = false;
  all.snapDistance = 15;
  all.close = CloseChoice::Exit;
  all.storedHide = 1;
  all.skin = QStringLiteral("/skin/蓝色.she");
  all.skinIndex = 2;
  all.listColors = {255, 0xFFFFFF, 0, 0x123456};
  all.singleClickPlays = all.sorted = all.loop = true;
  Options other = none;
  other.close = CloseChoice::Other;
  other.storedHide = 2;
  other.trimIntervalMs = 5;
  other.listColors[1] = 0;  // text that is no number
  other.notify = false;
  const Case cases[] = {
      {"missing file", QString(), none},
      {"everything set",
       QStringLiteral("[main]\nico=1\nmemory=60000\nmem=60000\nmagnetism=1\nmagn=15\nhide=1\n"
                      "DefaultSkin=/skin/蓝色.she\nSkin=2\nplayer=1\nlist=1\nCycle=1\n"
                      "[ListColor]\nListFont=255.9\nMenuBg=1193046\n"),
       all},
      {"numbers beyond their fields", QStringLiteral("[main]\nmagn=999999999\nmem=-5\n"),
       [&] {
         Options o = none;
         o.snapDistance = kMaxSnapDistance;
         o.trimIntervalMs = 0;
         return o;
       }()},
      {"odd values",
       QStringLiteral("[MAIN]\nhide=2\nmemory=0\nmem=5ms\nnotify=0\n[listcolor]\nListBg=blue\n"),
       other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(c.config);
    EXPECT_EQ(ReadOptions(Config()), c.expected);
  }
}

TEST_F(OptionsTest, WriteThenReadGivesTheSameOptionsAndKeepsOtherLines) {
  WriteConfig(QStringLiteral("; 注释\n[main]\nSoftName=电台\nvol=30\n"));
  Options o = ReadOptions(Config());
  o.trayIcon = true;
  o.trimming = true;
  o.trimIntervalMs = 3000;
  o.snapDistance = std::nullopt;  // an emptied field stays empty
  o.close = CloseChoice::Exit;
  o.skin = QStringLiteral("/skin/red.she");
  o.skinIndex = 1;
  o.listColors = {1, 2, 3, 4};
  o.loop = true;
  WriteOptions(Config(), o);
  Options stored = o;
  stored.storedHide = 1;
  EXPECT_EQ(ReadOptions(Config()), stored);
  const QByteArray bytes = ConfigBytes();
  EXPECT_TRUE(bytes.startsWith(EncodeGbk(u"; 注释\r\n[main]\r\nSoftName=电台\r\nvol=30\r\n")));
  EXPECT_TRUE(bytes.contains("magnetism=\r\nmagn=\r\n"));
  EXPECT_EQ(Config().ReadText(keys::kMemory), QStringLiteral("3000"));

  // Off keeps the typed number; none chosen keeps the skin; Other keeps hide.
  WriteConfig(QStringLiteral("[main]\nmem=700\nhide=5\nDefaultSkin=/skin/a.she\nSkin=0\n"));
  Options off = ReadOptions(Config());
  off.trimming = false;
  off.skin.clear();
  WriteOptions(Config(), off);
  EXPECT_EQ(Config().ReadText(keys::kMem), QStringLiteral("700"));
  EXPECT_EQ(Config().ReadText(keys::kMemory), QStringLiteral("0"));
  EXPECT_EQ(Config().ReadText(keys::kHide), QStringLiteral("5"));
  EXPECT_EQ(Config().ReadText(keys::kDefaultSkin), QStringLiteral("/skin/a.she"));
  EXPECT_EQ(Config().ReadText(keys::kSkin), QStringLiteral("0"));
}

TEST_F(OptionsTest, ApplyStoresThenAnnouncesEachOption) {
  QTemporaryDir xdg;
  const ScopedEnv home("XDG_CONFIG_HOME", xdg.path().toLocal8Bit());
  WriteConfig(
      QStringLiteral("[main]\nico=1\nhide=0\nmagnetism=15\nmagn=15\nmemory=3000\n"
                     "mem=3000\nDefaultSkin=/skin/blue.she\nSkin=0\n"));
  OptionsController controller;
  QSignalSpy skin(&controller, &OptionsController::skinChanged);
  QSignalSpy tray(&controller, &OptionsController::trayIconChanged);
  QSignalSpy snap(&controller, &OptionsController::snapDistanceChanged);
  QSignalSpy trim(&controller, &OptionsController::trimIntervalChanged);
  QSignalSpy hide(&controller, &OptionsController::hideSettingChanged);
  QSignalSpy sorting(&controller, &OptionsController::sortingChanged);
  QSignalSpy looping(&controller, &OptionsController::loopingChanged);
  QSignalSpy colors(&controller, &OptionsController::listColorsChanged);

  Options o = controller.options();
  o.trayIcon = false;  // with hide selected: a close can no longer hide
  o.snapping = false;
  o.trimIntervalMs = 500;
  o.sorted = true;
  controller.Apply(o);
  EXPECT_EQ(skin.size(), 0);  // the same skin
  EXPECT_EQ(tray.takeFirst().at(0).toBool(), false);
  EXPECT_EQ(snap.takeFirst().at(0).toInt(), 1);
  EXPECT_EQ(trim.takeFirst().at(0).toInt(), 500);
  EXPECT_EQ(hide.takeFirst().at(0).toInt(), 1);
  EXPECT_EQ(sorting.takeFirst().at(0).toBool(), true);
  EXPECT_EQ(looping.size(), 1);
  EXPECT_EQ(colors.size(), 1);
  EXPECT_EQ(controller.options().close, CloseChoice::Exit);
  EXPECT_EQ(Config().ReadText(keys::kHide), QStringLiteral("1"));
  EXPECT_EQ(Config().ReadText(keys::kMagn), QStringLiteral("15"));

  // A distance beyond the spinner's range is held in it.
  o = controller.options();
  o.snapping = true;
  o.snapDistance = 999999999;
  controller.Apply(o);
  EXPECT_EQ(snap.takeFirst().at(0).toInt(), kMaxSnapDistance);
  EXPECT_EQ(Config().ReadText(keys::kMagnetism), QStringLiteral("100"));

  // A skin chosen is announced once; none chosen leaves the stored one.
  o = controller.options();
  o.skin = QStringLiteral("/skin/red.she");
  o.skinIndex = 1;
  controller.Apply(o);
  controller.Apply(o);
  ASSERT_EQ(skin.size(), 1);
  EXPECT_EQ(skin.takeFirst().at(0).toString(),
            Paths().shippedDir + QStringLiteral("/skin/red.she"));
  o.skin.clear();
  o.skinIndex = -1;
  controller.Apply(o);
  EXPECT_EQ(skin.size(), 0);
  EXPECT_EQ(Config().ReadText(keys::kDefaultSkin), QStringLiteral("/skin/red.she"));
  EXPECT_EQ(Config().ReadText(keys::kSkin), QStringLiteral("1"));
  EXPECT_EQ(controller.options().skin, QStringLiteral("/skin/red.she"));
}

}  // namespace
}  // namespace quenvox::test
