/*
 * Checks the rules for closing, the tray, simple mode, staying on top, snapping and trimming
 * without opening a window. The first two tests feed tables to plain functions. The others write a
 * configuration before they build WindowRules, which takes its starting values from it, and
 * changes made through its methods are read back from Config() or from the object.
 */
#include <QSignalSpy>

#include "playback/window_rules.h"
#include "support/print_qt.h"
#include "support/program_dir.h"

namespace quenvox::test {
namespace {

// Only hide 0 depends on the tray. Hide 1 exits either way, and the other values tested, -1
// included, give CloseAndExit.
TEST(WindowRulesTest, CloseHidesOnlyWhenTheTrayCanBringTheWindowsBack) {
  const struct {
    int hide;
    bool tray;
    CloseAction action;
  } cases[] = {
      {0, true, CloseAction::HideWindows},   {0, false, CloseAction::Exit},
      {1, true, CloseAction::Exit},          {1, false, CloseAction::Exit},
      {2, true, CloseAction::CloseAndExit},  {2, false, CloseAction::CloseAndExit},
      {-1, true, CloseAction::CloseAndExit},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecideClose(c.hide, c.tray), c.action) << c.hide << " " << c.tray;
  }
}

// The number is compared with a small tolerance, so 1.00000001 counts as 1. Values near neither 1
// nor 0, such as 0.5, give no answer instead of false.
TEST(WindowRulesTest, TrayAtStartFollowsIco) {
  const std::pair<double, std::optional<bool>> cases[] = {
      {1, true}, {1.00000001, true}, {0, false}, {2, std::nullopt}, {0.5, std::nullopt}};
  for (const auto& [ico, tray] : cases) EXPECT_EQ(TrayAtStart(ico), tray) << ico;
}

using WindowRulesFileTest = ProgramDirTest;

TEST_F(WindowRulesFileTest, LoadsOnceAndWritesWhatChanges) {
  WriteConfig(
      QStringLiteral("[main]\nSoftName=电台\nmoshi=0\nontop=1\nmagnetism=15\nleft=7\n"
                     "top=9\nhide=0\nico=1\nmemory=3000"));
  WindowRules rules;
  EXPECT_EQ(rules.productName(), QStringLiteral("电台"));
  EXPECT_TRUE(rules.simpleMode());
  EXPECT_TRUE(rules.alwaysOnTop());
  EXPECT_EQ(rules.snapDistance(), 15);
  EXPECT_EQ(rules.savedPosition(), QPoint(7, 9));
  EXPECT_EQ(rules.trayAtStart(), true);
  EXPECT_EQ(rules.closeAction(true), CloseAction::HideWindows);
  EXPECT_TRUE(rules.trimClock().isActive());
  EXPECT_EQ(rules.trimClock().interval(), 3000);

  // Read once: a later edit of the file is not seen.
  Config().WriteText(keys::kMagnetism, u"30");
  EXPECT_EQ(rules.snapDistance(), 15);

  // Simple mode is state, whatever height a window manager gives the window.
  QSignalSpy mode(&rules, &WindowRules::simpleModeChanged);
  // Starting in simple mode, the three toggles give off, on, off, with one signal each. The stored
  // moshi is the inverse of the state: 1 means simple mode is off.
  rules.ToggleSimpleMode();
  rules.ToggleSimpleMode();
  rules.ToggleSimpleMode();
  EXPECT_EQ(mode.size(), 3);
  EXPECT_FALSE(rules.simpleMode());
  EXPECT_EQ(Config().ReadText(keys::kMoshi), QStringLiteral("1"));
  QSignalSpy onTop(&rules, &WindowRules::alwaysOnTopChanged);
  rules.ToggleAlwaysOnTop();
  EXPECT_EQ(onTop.takeFirst().at(0).toBool(), false);
  EXPECT_EQ(Config().ReadText(keys::kOntop), QStringLiteral("0"));

  rules.SavePosition({-5, 120});
  EXPECT_EQ(Config().ReadInt(keys::kLeft), -5);
  EXPECT_EQ(Config().ReadInt(keys::kTop), 120);

  rules.SetTrimInterval(0);
  EXPECT_FALSE(rules.trimClock().isActive());
  // The tray argument is the same as in the earlier check, so the change from HideWindows to Exit
  // comes from the setting alone.
  rules.SetHideSetting(1);
  EXPECT_EQ(rules.closeAction(true), CloseAction::Exit);
}

TEST_F(WindowRulesFileTest, AMissingFileMeansSimpleModeNoTrayAndNoTrimming) {
  WriteConfig(QString());
  WindowRules rules;
  EXPECT_TRUE(rules.simpleMode());  // moshi missing reads as 0: simple mode
  EXPECT_FALSE(rules.alwaysOnTop());
  EXPECT_EQ(rules.trayAtStart(), false);
  EXPECT_FALSE(rules.trimClock().isActive());
  EXPECT_EQ(rules.closeAction(false), CloseAction::Exit);
}

// A distance beyond what the settings window offers would throw the window across the screen.
TEST_F(WindowRulesFileTest, NumbersAreHeldInTheirFieldsRanges) {
  WriteConfig(QStringLiteral("[main]\nmagnetism=999999999\nmemory=-3000"));
  WindowRules rules;
  // 999999999 is cut to the upper limit of 100, while a negative memory leaves the clock stopped,
  // just as 0 does.
  EXPECT_EQ(rules.snapDistance(), 100);
  EXPECT_FALSE(rules.trimClock().isActive());
}

}  // namespace
}  // namespace quenvox::test
