#include <QSignalSpy>

#include "playback/track_choice.h"
#include "support/print_qt.h"
#include "support/program_dir.h"
#include "support/scripted_engine.h"

namespace quenvox {
void PrintTo(const TrackEntry& entry, std::ostream* os) {
  *os << '{' << entry.id << ", \"" << entry.label.toStdString() << "\", " << entry.current << '}';
}
}  // namespace quenvox

namespace quenvox::test {
namespace {

constexpr auto kAudio = TrackKind::Audio;
constexpr auto kSub = TrackKind::Subtitle;
constexpr auto kVideo = TrackKind::Video;

MediaTrack Track(TrackKind kind, int id, const char* language, const char* title,
                 bool selected = false) {
  return {kind, id, QString::fromUtf8(language), QString::fromUtf8(title), selected};
}

struct LabelCase {
  MediaTrack track;
  const char* label;
};

TEST(TrackLabelTest, LanguageNameWithTheTitleThatSaysMore) {
  const LabelCase cases[] = {
      {Track(kAudio, 1, "chi", "国语"), "中文 (国语)"},
      {Track(kAudio, 1, "zho", ""), "中文"},
      {Track(kAudio, 1, "zh-CN", ""), "中文"},
      {Track(kAudio, 1, "ZH_tw", "繁體"), "中文 (繁體)"},
      {Track(kAudio, 2, "eng", "English"), "英语 (English)"},
      {Track(kSub, 1, "jpn", "日语"), "日语"},   // a title that only repeats the language
      {Track(kAudio, 1, "eng", "ENG"), "英语"},  // or the code
      {Track(kAudio, 3, "yue", "TVB"), "粤语 (TVB)"},
      {Track(kAudio, 1, "tlh", ""), "tlh"},  // an unknown code as it is
      {Track(kAudio, 1, "und", "Stereo"), "Stereo"},
      {Track(kAudio, 1, "", "Director"), "Director"},
      {Track(kAudio, 4, "", ""), "音轨 4"},
      {Track(kSub, 2, "und", ""), "字幕 2"},
      {Track(kAudio, 1, "chi", "a\tb\nc\x01  d"), "中文 (a b c d)"},  // one line
      {Track(kAudio, 1, "eng", " \t"), "英语"},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(TrackLabel(c.track), QString::fromUtf8(c.label))
        << c.track.language.toStdString() << " / " << c.track.title.toStdString();
  }
}

TEST(TrackLabelTest, LanguageSettingIsALowerCaseListOfCodes) {
  const struct {
    const char* text;
    QStringList languages;
  } cases[] = {
      {"chi,zho,zh", {"chi", "zho", "zh"}},
      {" CHI , zh-CN  eng ", {"chi", "zh-cn", "eng"}},
      {"chi,,chi,ZHO", {"chi", "zho"}},
      {"", {}},
      {"chi;rm -rf,zh\r\nx=1,eng", {"zh", "eng"}},  // a letter, then letters, digits and '-'
      {"pt-BR\tzh-hans", {"pt-br", "zh-hans"}},
      {"中文,zh", {"zh"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLanguages(QString::fromUtf8(c.text)), c.languages) << c.text;
  }
}

struct ChoicesCase {
  const char* name;
  std::vector<MediaTrack> tracks;
  TrackChoices choices;
};

TEST(TrackChoicesTest, MenusOfferTheTracksOfAnItemThatHasAChoice) {
  const ChoicesCase cases[] = {
      {"nothing plays", {}, {.offered = false, .audio = {}, .subtitles = {}, .subtitlesOff = true}},
      {"a radio station",
       {Track(kAudio, 1, "", "", true)},
       {.offered = false, .audio = {{1, "音轨 1", true}}, .subtitles = {}, .subtitlesOff = true}},
      {"a channel with one sound track",
       {Track(kVideo, 1, "", "", true), Track(kAudio, 1, "chi", "", true)},
       {.offered = true, .audio = {{1, "中文", true}}, .subtitles = {}, .subtitlesOff = true}},
      {"two sound tracks without video",
       {Track(kAudio, 1, "eng", ""), Track(kAudio, 2, "chi", "", true)},
       {.offered = true,
        .audio = {{1, "英语", false}, {2, "中文", true}},
        .subtitles = {},
        .subtitlesOff = true}},
      {"subtitles on",
       {Track(kVideo, 1, "", "", true), Track(kAudio, 1, "chi", "", true),
        Track(kSub, 1, "eng", ""), Track(kSub, 2, "chi", "简体", true)},
       {.offered = true,
        .audio = {{1, "中文", true}},
        .subtitles = {{1, "英语", false}, {2, "中文 (简体)", true}},
        .subtitlesOff = false}},
      {"subtitles off, no sound track chosen",
       {Track(kAudio, 1, "eng", ""), Track(kSub, 1, "chi", "")},
       {.offered = true,
        .audio = {{1, "英语", false}},
        .subtitles = {{1, "中文", false}},
        .subtitlesOff = true}},
      {"labels that repeat carry the id",
       {Track(kAudio, 1, "chi", ""), Track(kAudio, 2, "chi", "", true), Track(kAudio, 3, "eng", ""),
        Track(kSub, 1, "chi", "")},
       {.offered = true,
        .audio = {{1, "中文 #1", false}, {2, "中文 #2", true}, {3, "英语", false}},
        .subtitles = {{1, "中文", false}},
        .subtitlesOff = true}},
  };
  for (const ChoicesCase& c : cases) {
    const TrackChoices choices = ChoicesOf(c.tracks);
    EXPECT_EQ(choices.offered, c.choices.offered) << c.name;
    EXPECT_EQ(choices.audio, c.choices.audio) << c.name;
    EXPECT_EQ(choices.subtitles, c.choices.subtitles) << c.name;
    EXPECT_EQ(choices.subtitlesOff, c.choices.subtitlesOff) << c.name;
  }
}

class TrackChooserTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    engine_.setTracksChangeHandler([this] { chooser_.OnTracksChange(); });
    engine_.setTracks({Track(kVideo, 1, "", "", true), Track(kAudio, 1, "eng", "", true),
                       Track(kAudio, 2, "chi", ""), Track(kSub, 1, "chi", "")});
  }

  ScriptedEngine engine_;
  TrackChooser chooser_{engine_};
};

TEST_F(TrackChooserTest, ChoicesFollowTheEngineAndAreAnnouncedOnChange) {
  QSignalSpy announced(&chooser_, &TrackChooser::choicesChanged);
  EXPECT_EQ(chooser_.choices().audio.size(), 2u);
  engine_.setTracks(engine_.tracks());  // the same list again
  EXPECT_EQ(announced.count(), 0);
  std::vector<MediaTrack> switched = engine_.tracks();
  switched[1].selected = false;
  switched[2].selected = true;
  engine_.setTracks(switched);
  ASSERT_EQ(announced.count(), 1);
  EXPECT_TRUE(chooser_.choices().audio[1].current);
  engine_.setTracks({});
  EXPECT_EQ(announced.count(), 2);
  EXPECT_FALSE(chooser_.choices().offered);
}

TEST_F(TrackChooserTest, OnlyATrackTheItemHasAndThatDoesNotPlayIsAskedFor) {
  chooser_.ChooseAudio(1);            // plays already
  chooser_.ChooseAudio(7);            // no such track
  chooser_.ChooseSubtitle(kNoTrack);  // subtitles are off
  chooser_.ChooseSubtitle(2);
  EXPECT_TRUE(engine_.calls.empty());
  chooser_.ChooseAudio(2);
  chooser_.ChooseSubtitle(1);
  EXPECT_EQ(engine_.calls, (std::vector<QString>{"select audio 2", "select subtitle 1"}));
  engine_.setTracks({Track(kAudio, 1, "eng", "", true), Track(kSub, 1, "chi", "", true)});
  chooser_.ChooseSubtitle(kNoTrack);
  EXPECT_EQ(engine_.calls.back(), QStringLiteral("select subtitle 0"));
}

TEST_F(TrackChooserTest, PreferredLanguagesComeFromConfig) {
  WriteConfig(QStringLiteral("[main]\nAudioLanguages=chi, zho,zh\nSubtitleLanguages=CHI\n"));
  chooser_.ApplyPreferredLanguages();
  EXPECT_EQ(engine_.preferredLanguages(),
            (TrackLanguages{.audio = {"chi", "zho", "zh"}, .subtitle = {"chi"}}));
  WriteConfig(QString());
  chooser_.ApplyPreferredLanguages();
  EXPECT_EQ(engine_.preferredLanguages(), TrackLanguages());
}

}  // namespace
}  // namespace quenvox::test
