// The libmpv engine's tracks: a channel with two sound tracks in different languages and two
// subtitle tracks (makeChannelWithTracks), played from a local file with null outputs.
#include "engine/engine_loader.h"
#include "engine_harness.h"

namespace quenvox::test {
namespace {

// The id of the track of `kind` that plays; kNoTrack for none.
int chosen(const std::vector<MediaTrack>& tracks, TrackKind kind) {
  for (const MediaTrack& track : tracks) {
    if (track.kind == kind && track.selected) return track.id;
  }
  return kNoTrack;
}

class MpvTracksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    clip_ = makeChannelWithTracks(*dir_);
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    ASSERT_FALSE(clip_.isEmpty());
    engine_.reset(QuenvoxCreateEngine(testEngineOptions()));
    engine_->setTracksChangeHandler([this] { ++changes_; });
  }

  // Starts the channel and waits until its sound track is chosen.
  void Start() {
    engine_->setURL(clip_);
    ASSERT_TRUE(waitFor([&] { return chosen(engine_->tracks(), TrackKind::Audio) != kNoTrack; }));
  }
  bool Plays(TrackKind kind, int id) {
    return waitFor([&] { return chosen(engine_->tracks(), kind) == id; });
  }

  static inline std::unique_ptr<QTemporaryDir> dir_;
  static inline QString clip_;
  std::unique_ptr<MediaEngine> engine_;
  int changes_ = 0;
};

TEST_F(MpvTracksTest, TrackListArrivesAndSwitchingIsReportedBack) {
  EXPECT_TRUE(engine_->tracks().empty());
  Start();
  std::vector<MediaTrack> tracks = engine_->tracks();
  for (MediaTrack& track : tracks) track.selected = false;
  EXPECT_EQ(tracks, (std::vector<MediaTrack>{
                        {TrackKind::Video, 1, {}, {}, false},
                        {TrackKind::Audio, 1, "eng", "English", false},
                        {TrackKind::Audio, 2, "chi", "国语", false},
                        {TrackKind::Subtitle, 1, "eng", {}, false},
                        {TrackKind::Subtitle, 2, "chi", "简体", false},
                    }));
  EXPECT_EQ(chosen(engine_->tracks(), TrackKind::Audio), 1) << "the stream's default";
  EXPECT_EQ(chosen(engine_->tracks(), TrackKind::Subtitle), kNoTrack);
  EXPECT_TRUE(waitFor([&] { return changes_ > 0; }));

  const int before = changes_;
  engine_->selectTrack(TrackKind::Audio, 2);
  EXPECT_EQ(chosen(engine_->tracks(), TrackKind::Audio), 1) << "reported once mpv has switched";
  EXPECT_TRUE(Plays(TrackKind::Audio, 2));
  EXPECT_TRUE(waitFor([&] { return changes_ > before; }));
  engine_->selectTrack(TrackKind::Subtitle, 2);
  EXPECT_TRUE(Plays(TrackKind::Subtitle, 2));
  engine_->selectTrack(TrackKind::Subtitle, 1);
  EXPECT_TRUE(Plays(TrackKind::Subtitle, 1));
  engine_->selectTrack(TrackKind::Subtitle, kNoTrack);
  EXPECT_TRUE(Plays(TrackKind::Subtitle, kNoTrack));
  EXPECT_EQ(chosen(engine_->tracks(), TrackKind::Audio), 2);
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));

  engine_->stop();
  EXPECT_TRUE(waitFor([&] { return engine_->tracks().empty(); }));
}

// The languages choose the tracks at every start; a choice made while an item plays is its own.
TEST_F(MpvTracksTest, PreferredLanguagesChooseTheTracksAtStart) {
  engine_->setPreferredLanguages({.audio = {"chi", "zho", "zh"}, .subtitle = {"zho", "chi"}});
  Start();
  EXPECT_TRUE(Plays(TrackKind::Audio, 2));
  EXPECT_TRUE(Plays(TrackKind::Subtitle, 2));

  engine_->selectTrack(TrackKind::Audio, 1);
  engine_->selectTrack(TrackKind::Subtitle, kNoTrack);
  ASSERT_TRUE(Plays(TrackKind::Audio, 1));
  ASSERT_TRUE(Plays(TrackKind::Subtitle, kNoTrack));
  Start();  // the next channel
  EXPECT_TRUE(Plays(TrackKind::Audio, 2));
  EXPECT_TRUE(Plays(TrackKind::Subtitle, 2));

  engine_->setPreferredLanguages({.audio = {"eng"}, .subtitle = {}});
  engine_->close();
  EXPECT_TRUE(engine_->tracks().empty());
  Start();
  EXPECT_TRUE(Plays(TrackKind::Audio, 1));
  EXPECT_TRUE(Plays(TrackKind::Subtitle, kNoTrack)) << "no language: the stream's own choice";
}

// The program's loader keeps the languages until its engine exists and passes its reports on.
TEST_F(MpvTracksTest, LoaderHandsTheLanguagesToTheEngineItStarts) {
  engine_ = std::make_unique<EngineLoader>(&QuenvoxCreateEngine, testEngineOptions());
  engine_->setTracksChangeHandler([this] { ++changes_; });
  engine_->setPreferredLanguages({.audio = {"chi"}, .subtitle = {"eng"}});
  engine_->selectTrack(TrackKind::Audio, 1);  // nothing plays: nothing to choose
  EXPECT_TRUE(engine_->tracks().empty());
  Start();
  EXPECT_TRUE(Plays(TrackKind::Audio, 2));
  EXPECT_TRUE(Plays(TrackKind::Subtitle, 1));
  EXPECT_TRUE(waitFor([&] { return changes_ > 0; }));
  engine_->selectTrack(TrackKind::Subtitle, kNoTrack);
  EXPECT_TRUE(Plays(TrackKind::Subtitle, kNoTrack));
}

}  // namespace
}  // namespace quenvox::test
