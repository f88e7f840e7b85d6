#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "main_window_fixture.h"
#include "support/media_files.h"
#include "support/scoped_env.h"

namespace quenvox::test {
namespace {

MediaTrack Track(TrackKind kind, int id, const char* language, const char* title,
                 bool selected = false) {
  return {kind, id, QString::fromUtf8(language), QString::fromUtf8(title), selected};
}

// A submenu's entries as shown: the caption, with "*" before the ticked one.
QStringList Entries(const QMenu& menu) {
  QStringList entries;
  for (const QAction* action : menu.actions()) {
    entries << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
  }
  return entries;
}

class TrackMenuTest : public MainWindowTest {
 protected:
  QMenu& menu(const char16_t* name) { return control<QMenu>(QString::fromUtf16(name)); }
  bool offered() {
    return menu(u"音轨菜单").menuAction()->isVisible() &&
           menu(u"字幕菜单").menuAction()->isVisible();
  }
  const std::vector<MediaTrack> channel_ = {
      Track(TrackKind::Video, 1, "", "", true),     Track(TrackKind::Audio, 1, "eng", "R&B", true),
      Track(TrackKind::Audio, 2, "chi", "国语"),    Track(TrackKind::Subtitle, 1, "eng", ""),
      Track(TrackKind::Subtitle, 2, "chi", "简体"),
  };
};

TEST_F(TrackMenuTest, MenuListsTheChannelsTracksAndSwitchesThem) {
  StartWith(QStringLiteral("[main]\nAudioLanguages=chi,zho,zh\nSubtitleLanguages=chi"));
  EXPECT_EQ(engine().preferredLanguages(),
            (TrackLanguages{.audio = {"chi", "zho", "zh"}, .subtitle = {"chi"}}));
  EXPECT_FALSE(offered()) << "nothing plays";
  EXPECT_EQ(menu(u"音轨菜单").title(), QStringLiteral("音轨"));
  EXPECT_EQ(menu(u"字幕菜单").title(), QStringLiteral("字幕"));

  engine().setTracks(channel_);
  EXPECT_TRUE(offered());
  EXPECT_EQ(Entries(menu(u"音轨菜单")), (QStringList{"*英语 (R&&B)", "中文 (国语)"}));
  EXPECT_EQ(Entries(menu(u"字幕菜单")), (QStringList{"英语", "中文 (简体)", "*关闭字幕"}));

  MenuItem(window(), QStringLiteral("中文 (国语)")).trigger();
  MenuItem(window(), QStringLiteral("中文 (简体)")).trigger();
  EXPECT_EQ(engine().calls, (std::vector<QString>{"select audio 2", "select subtitle 2"}));
  EXPECT_EQ(Entries(menu(u"音轨菜单")), (QStringList{"*英语 (R&&B)", "中文 (国语)"}))
      << "the tick waits for the engine";

  std::vector<MediaTrack> switched = channel_;
  switched[1].selected = false;
  switched[2].selected = true;
  switched[4].selected = true;
  engine().setTracks(switched);
  EXPECT_EQ(Entries(menu(u"音轨菜单")), (QStringList{"英语 (R&&B)", "*中文 (国语)"}));
  EXPECT_EQ(Entries(menu(u"字幕菜单")), (QStringList{"英语", "*中文 (简体)", "关闭字幕"}));
  MenuItem(window(), QStringLiteral("关闭字幕")).trigger();
  EXPECT_EQ(engine().calls.back(), QStringLiteral("select subtitle 0"));

  engine().setTracks({Track(TrackKind::Audio, 1, "", "", true)});  // a radio station
  EXPECT_FALSE(offered());
}

// The settings window's "播放" page shows the languages of config.ini; Apply stores what was typed
// and the engine chooses the next channel's tracks by it.
TEST_F(TrackMenuTest, LanguagesTypedInTheSettingsWindowReachTheEngine) {
  StartWith(QStringLiteral("[main]\nAudioLanguages=chi\nvol=20"));
  MenuItem(window(), QStringLiteral("&P.设置")).trigger();
  QWidget& settings = *program().settingsWindow();
  auto& audio = Control<QLineEdit>(settings, QStringLiteral("音轨语言编辑框"));
  auto& subtitles = Control<QLineEdit>(settings, QStringLiteral("字幕语言编辑框"));
  auto& apply = Control<QPushButton>(settings, QStringLiteral("应用按钮"));
  EXPECT_EQ(audio.text(), QStringLiteral("chi"));
  EXPECT_EQ(subtitles.text(), QString());
  EXPECT_FALSE(apply.isEnabled());

  QTest::keyClicks(&subtitles, QStringLiteral(" zho, chi "));
  EXPECT_TRUE(apply.isEnabled());
  audio.clear();
  apply.click();
  EXPECT_EQ(config().ReadText(keys::kSubtitleLanguages), QStringLiteral("zho, chi"));
  EXPECT_EQ(config().ReadText(keys::kAudioLanguages), QString());
  EXPECT_EQ(config().ReadInt(keys::kVol), 20);
  EXPECT_EQ(engine().preferredLanguages(),
            (TrackLanguages{.audio = {}, .subtitle = {"zho", "chi"}}));
}

// The whole program with the real engine (null outputs) plays a channel from a file: the preferred
// languages choose its tracks, the menu lists them and switches them.
TEST_F(TrackMenuTest, RealChannelStartsInThePreferredLanguagesAndSwitches) {
  QTemporaryDir media;
  const QString channel = makeChannelWithTracks(media);
  ASSERT_FALSE(channel.isEmpty());
  const ScopedEnv audio("QUENVOX_AUDIO_OUTPUT", "null");
  const ScopedEnv video("QUENVOX_VIDEO_OUTPUT", "null");
  WriteConfig(
      QStringLiteral("[Main]\nSoftName=Quenvox\nAudioLanguages=zho,chi\n"
                     "SubtitleLanguages=chi"));
  program_ = std::make_unique<Program>(CreateProgramEngine);
  window().show();
  ASSERT_TRUE(program().playback().OpenMedia(channel));  // as the open-file dialog does
  const auto shows = [&](const char16_t* name, const QStringList& entries) {
    return QTest::qWaitFor([&] { return Entries(menu(name)) == entries; }, 20000);
  };
  EXPECT_TRUE(shows(u"音轨菜单", {"英语 (English)", "*中文 (国语)"}))
      << Entries(menu(u"音轨菜单")).join(u'|').toStdString()
      << program().status().statusLine().toStdString();
  EXPECT_TRUE(shows(u"字幕菜单", {"英语", "*中文 (简体)", "关闭字幕"}))
      << Entries(menu(u"字幕菜单")).join(u'|').toStdString();
  EXPECT_TRUE(offered());

  MenuItem(window(), QStringLiteral("英语 (English)")).trigger();
  EXPECT_TRUE(shows(u"音轨菜单", {"*英语 (English)", "中文 (国语)"}));
  MenuItem(window(), QStringLiteral("关闭字幕")).trigger();
  EXPECT_TRUE(shows(u"字幕菜单", {"英语", "中文 (简体)", "*关闭字幕"}));
  program().playback().StopAndClose();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !offered(); }, 10000));
}

}  // namespace
}  // namespace quenvox::test
