// The loader the program holds from start-up, with the real module behind it.
#include "engine/engine_loader.h"

#include <QStringList>
#include <QThread>

#include "engine_harness.h"

namespace quenvox::test {
namespace {

using States = std::vector<int>;

class EngineLoaderTest : public EngineTestBase {
 protected:
  EngineEventLog log_;
};

TEST_F(EngineLoaderTest, KeptValuesAreAppliedWhenTheEngineStarts) {
  EngineLoader loader(&QuenvoxCreateEngine, testEngineOptions());
  log_.attach(loader);
  loader.setVolume(30);
  loader.setBalance(-40);
  loader.setPlayCount(3);
  loader.setStretchToFit(true);
  loader.setAutoStart(false);
  loader.setURL(url("/stream.mp3"));

  EXPECT_EQ(loader.engine(), nullptr) << "nothing is loaded before the first play";
  EXPECT_EQ(loader.playState(), kPlayUndefined);
  EXPECT_EQ(loader.volume(), 30);
  EXPECT_EQ(loader.balance(), -40);
  EXPECT_EQ(loader.playCount(), 3);
  EXPECT_EQ(loader.URL(), url("/stream.mp3"));

  loader.play();
  ASSERT_NE(loader.engine(), nullptr);
  ASSERT_TRUE(reaches(loader, kPlayPlaying));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying}));
  EXPECT_FALSE(log_.openStates.empty());
  // Volume and balance are now read back from libmpv.
  EXPECT_EQ(loader.volume(), 30);
  EXPECT_EQ(loader.balance(), -40);
  EXPECT_EQ(loader.playCount(), 3);
  EXPECT_TRUE(loader.stretchToFit());
  EXPECT_FALSE(loader.autoStart());
  EXPECT_EQ(loader.URL(), url("/stream.mp3"));
  EXPECT_EQ(loader.engine()->URL(), url("/stream.mp3"));
}

TEST_F(EngineLoaderTest, AddressWithAutoStartLoadsTheModuleFromItsPath) {
  EngineLoader loader(QStringLiteral(QUENVOX_DIST_DIR "/quenvox-mpv"), testEngineOptions());
  log_.attach(loader);
  loader.setURL(url("/media/short.mp3"));
  ASSERT_NE(loader.engine(), nullptr);
  ASSERT_TRUE(reaches(loader, kPlayMediaEnded));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying, kPlayMediaEnded}));

  loader.close();
  EXPECT_EQ(loader.URL(), QString());
  ASSERT_TRUE(reaches(loader, kPlayStopped));
}

// The preload creates the engine on a worker thread; the first play goes to that engine.
TEST_F(EngineLoaderTest, PreloadedEngineServesTheFirstPlay) {
  EngineLoader loader(&QuenvoxCreateEngine, testEngineOptions());
  log_.attach(loader);
  loader.setVolume(30);
  loader.setAutoStart(false);
  loader.setURL(url("/stream.mp3"));
  loader.preload();
  ASSERT_TRUE(waitFor([&] { return loader.engine() != nullptr; }));
  MediaEngine* preloaded = loader.engine();
  EXPECT_TRUE(log_.states.empty()) << "a preload plays nothing";
  EXPECT_EQ(loader.volume(), 30);

  loader.play();
  ASSERT_TRUE(reaches(loader, kPlayPlaying));
  EXPECT_EQ(loader.engine(), preloaded);
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying}));
  loader.preload();  // nothing more to do
  EXPECT_EQ(loader.engine(), preloaded);
}

// The engine comes later than the play: a play (or an address with autoStart) made meanwhile
// starts once it is there, and a stop made meanwhile cancels it.
MediaEngine* CreateSlowly(const EngineOptions& options) {
  QThread::msleep(300);
  return QuenvoxCreateEngine(options);
}

TEST_F(EngineLoaderTest, PlayDuringPreloadStartsWhenTheEngineIsReady) {
  EngineLoader loader(&CreateSlowly, testEngineOptions());
  log_.attach(loader);
  loader.preload();
  loader.setURL(url("/stream.mp3"));
  EXPECT_EQ(loader.engine(), nullptr);
  ASSERT_TRUE(reaches(loader, kPlayPlaying));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying}));
}

TEST_F(EngineLoaderTest, StopDuringPreloadCancelsThePlay) {
  EngineLoader loader(&CreateSlowly, testEngineOptions());
  log_.attach(loader);
  loader.setAutoStart(false);
  loader.setURL(url("/stream.mp3"));
  loader.preload();
  loader.play();
  loader.stop();
  ASSERT_TRUE(waitFor([&] { return loader.engine() != nullptr; }));
  QTest::qWait(200);
  EXPECT_TRUE(log_.states.empty());
  EXPECT_EQ(loader.playState(), kPlayUndefined);
}

// Quitting while the worker creates the engine waits for it and frees what it made; nothing it
// posted reaches the freed loader.
TEST_F(EngineLoaderTest, QuitDuringPreloadIsClean) {
  auto loader = std::make_unique<EngineLoader>(&CreateSlowly, testEngineOptions());
  log_.attach(*loader);
  loader->preload();
  loader->play();
  QTest::qWait(50);
  loader.reset();
  QTest::qWait(100);
  EXPECT_TRUE(log_.states.empty());
}

// Without an engine the loader reports "playback unavailable" on every play, warns once, keeps
// answering from its kept values and never crashes.
class EngineLoaderFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    warnings_.clear();
    previous_ =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type == QtWarningMsg) warnings_ << text;
        });
  }
  void TearDown() override { qInstallMessageHandler(previous_); }

  void expectUnavailableTwice(EngineLoader& loader) {
    EngineEventLog log;
    log.attach(loader);
    loader.setVolume(20);
    loader.setURL(QStringLiteral("http://127.0.0.1:1/a.mp3"));
    EXPECT_TRUE(log.states.empty()) << "reported from inside the call";
    ASSERT_TRUE(waitFor([&] { return log.states.size() == 2; }));
    loader.play();
    ASSERT_TRUE(waitFor([&] { return log.states.size() == 4; }));
    EXPECT_EQ(log.states,
              (States{kPlayTransitioning, kPlayUnavailable, kPlayTransitioning, kPlayUnavailable}));
    EXPECT_EQ(loader.engine(), nullptr);
    EXPECT_EQ(loader.volume(), 20);
    EXPECT_EQ(loader.currentPositionString(), QString());
    EXPECT_EQ(warnings_.size(), 1) << warnings_.join(u'\n').toStdString();

    loader.stop();
    EXPECT_TRUE(reaches(loader, kPlayStopped));
  }

  static inline QStringList warnings_;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(EngineLoaderFailureTest, MissingModule) {
  EngineLoader loader(QStringLiteral("/nonexistent/quenvox/quenvox-mpv"), testEngineOptions());
  expectUnavailableTwice(loader);
}

// A failed preload says nothing; the play after it tries again and reports.
TEST_F(EngineLoaderFailureTest, MissingModuleAfterPreload) {
  EngineLoader loader(QStringLiteral("/nonexistent/quenvox/quenvox-mpv"), testEngineOptions());
  loader.preload();
  expectUnavailableTwice(loader);
}

TEST_F(EngineLoaderFailureTest, EngineNotCreated) {
  EngineLoader loader([](const EngineOptions&) -> MediaEngine* { return nullptr; },
                      testEngineOptions());
  expectUnavailableTwice(loader);
}

TEST(EngineLoaderWindowTest, FullScreenStaysWithTheLoader) {
  EngineLoader loader(&QuenvoxCreateEngine, testEngineOptions());
  EngineEventLog log;
  log.attach(loader);
  loader.setFullScreen(true);
  EXPECT_TRUE(loader.fullScreen());
  EXPECT_TRUE(log.fullScreens.empty());
  ASSERT_TRUE(waitFor([&] { return log.fullScreens.size() == 1; }));
  loader.play();  // starts the engine (no address: cannot open)
  ASSERT_NE(loader.engine(), nullptr);
  EXPECT_TRUE(loader.fullScreen());
  loader.setFullScreen(false);
  ASSERT_TRUE(waitFor([&] { return log.fullScreens.size() == 2; }));
  EXPECT_EQ(log.fullScreens, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace quenvox::test
