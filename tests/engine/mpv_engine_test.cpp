// The libmpv engine against real media served on the loopback interface, with null outputs.
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <optional>

#include "engine_harness.h"

namespace quenvox::test {
namespace {

using States = std::vector<int>;

// Sees playback jump back to the start after it had passed 2 s (0 means no position at all).
struct WrapWatch {
  double highest = 0;
  bool wrapped = false;
  bool see(double position) {
    if (position <= 0) return wrapped;
    highest = std::max(highest, position);
    if (highest > 2.0 && position < 1.0) wrapped = true;
    return wrapped;
  }
};

class MpvEngineTest : public EngineTestBase {
 protected:
  void SetUp() override {
    EngineTestBase::SetUp();
    startEngine(testEngineOptions());
  }

  void startEngine(const EngineOptions& options) {
    engine_.reset();  // one engine at a time, as in the program
    engine_.reset(QuenvoxCreateEngine(options));
    log_.clear();
    log_.attach(*engine_);
  }

  // Follows the item just started until it has ended; tells whether it jumped back to the start.
  bool playsToEndWrapping(int deadlineMs = 40000) {
    EXPECT_TRUE(reaches(*engine_, kPlayPlaying));
    WrapWatch watch;
    EXPECT_TRUE(waitFor(
        [&] {
          watch.see(engine_->currentPosition());
          return engine_->playState() == kPlayMediaEnded;
        },
        deadlineMs));
    return watch.wrapped;
  }

  int connectionsTo(const QString& path) {
    return server().getJson(QStringLiteral("/_stats"))[QLatin1String("connections")][path].toInt();
  }

  std::unique_ptr<MediaEngine> engine_;
  EngineEventLog log_;
};

TEST_F(MpvEngineTest, FilePlaysToItsEndWithPostedEvents) {
  engine_->setURL(url("/media/short.mp3"));  // autoStart is on by default
  EXPECT_TRUE(log_.states.empty()) << "events are posted, never raised inside a call";
  EXPECT_EQ(engine_->playState(), kPlayUndefined) << "the state follows the events";

  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  ASSERT_TRUE(waitFor([&] { return engine_->currentPosition() > 1.0; }));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^00:0[1-3]$"))
                  .match(engine_->currentPositionString())
                  .hasMatch())
      << engine_->currentPositionString().toStdString();
  EXPECT_NEAR(engine_->currentMedia().length.value_or(-1), 3.0, 0.15);
  EXPECT_EQ(engine_->currentMedia().title, QStringLiteral("short.mp3"));

  ASSERT_TRUE(reaches(*engine_, kPlayMediaEnded));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying, kPlayMediaEnded}));
  EXPECT_EQ(log_.openStates,
            (States{kOpenMediaLocating, kOpenMediaConnecting, kOpenMediaOpening, kOpenMediaOpen}));
  EXPECT_EQ(engine_->currentPositionString(), QString());
  EXPECT_EQ(engine_->URL(), url("/media/short.mp3"));
}

// A preload plays silence of its own to get the first start over with: the program sees none of
// it, and a play, whether made while it runs or after it has ended, plays what was asked, once.
class MpvEnginePreloadTest : public MpvEngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(MpvEnginePreloadTest, PlayAfterPreloadIsAnOrdinaryFirstPlay) {
  engine_->setAutoStart(false);
  engine_->setURL(url("/media/short.mp3"));
  engine_->preload();
  QTest::qWait(GetParam());
  EXPECT_TRUE(log_.states.empty());
  EXPECT_TRUE(log_.openStates.empty());
  EXPECT_EQ(engine_->playState(), kPlayUndefined);
  EXPECT_EQ(engine_->currentMedia().title, QString());
  EXPECT_EQ(engine_->currentMedia().length, std::nullopt);
  EXPECT_EQ(engine_->currentPositionString(), QString());

  engine_->play();
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  EXPECT_EQ(engine_->currentMedia().title, QStringLiteral("short.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayMediaEnded));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying, kPlayMediaEnded}));
  EXPECT_EQ(log_.openStates,
            (States{kOpenMediaLocating, kOpenMediaConnecting, kOpenMediaOpening, kOpenMediaOpen}));
  EXPECT_EQ(connectionsTo(QStringLiteral("/media/short.mp3")), 1);
}

// Milliseconds between the preload and the play: during the silence, and well after it.
INSTANTIATE_TEST_SUITE_P(Delays, MpvEnginePreloadTest, ::testing::Values(0, 1500));

// The length comes and goes with the item, and is there when the playing state is reported (the
// status display reads it then, once): a live stream has none (mpv's running estimate of its
// length is not one), and a file played after a stream has its own again.
TEST_F(MpvEngineTest, LengthFollowsTheItem) {
  std::optional<MediaFacts> whenPlaying;
  EngineEvents events;
  events.statusChange = [&] {
    if (engine_->playState() == kPlayPlaying) whenPlaying = engine_->currentMedia();
  };
  engine_->setEvents(std::move(events));
  const struct {
    const char* path;
    double length;  // < 0: none
  } items[] = {{"/media/short.mp3", 3.0}, {"/stream.mp3", -1}, {"/media/short.mp3", 3.0}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.path);
    whenPlaying.reset();
    engine_->setURL(url(QString::fromUtf8(item.path)));
    ASSERT_TRUE(waitFor([&] { return whenPlaying.has_value(); }));
    if (item.length < 0) {
      EXPECT_EQ(whenPlaying->length, std::nullopt);
    } else {
      EXPECT_NEAR(whenPlaying->length.value_or(-1), item.length, 0.15);
    }
  }
}

TEST_F(MpvEngineTest, SeekLandsAndPauseHoldsThePosition) {
  engine_->setURL(url("/media/tone.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));

  engine_->setCurrentPosition(7.0);
  ASSERT_TRUE(waitFor([&] { return engine_->currentPosition() >= 7.0; }));
  EXPECT_LT(engine_->currentPosition(), 9.5);

  engine_->pause();
  ASSERT_TRUE(reaches(*engine_, kPlayPaused));
  const double held = engine_->currentPosition();
  QTest::qWait(400);
  EXPECT_NEAR(engine_->currentPosition(), held, 0.05);

  engine_->play();
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  EXPECT_TRUE(waitFor([&] { return engine_->currentPosition() > held + 0.3; }));
  EXPECT_FALSE(log_.saw(kPlayMediaEnded));
}

// Between requests to mpv the position is carried forward on the clock (PositionClock): a seek
// must show at once rather than at the next request, forward and back.
TEST_F(MpvEngineTest, SeeksShowAtOnce) {
  engine_->setURL(url("/media/tone.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  ASSERT_TRUE(waitFor([&] { return engine_->currentPosition() > 0.2; }));

  engine_->setCurrentPosition(8.0);
  EXPECT_TRUE(waitFor([&] { return engine_->currentPosition() >= 8.0; }, 1000));
  engine_->setCurrentPosition(1.0);
  EXPECT_TRUE(waitFor([&] { return engine_->currentPosition() < 2.0; }, 1000));
}

// libmpv counts its loop option down while looping, so every load must set it again.
TEST_F(MpvEngineTest, PlayCountRepeatsEveryLoad) {
  engine_->setPlayCount(2);
  engine_->setURL(url("/media/short.mp3"));
  EXPECT_TRUE(playsToEndWrapping());
  engine_->play();
  EXPECT_TRUE(playsToEndWrapping());
  EXPECT_EQ(log_.count(kPlayMediaEnded), 2u);
  EXPECT_EQ(engine_->playCount(), 2);
}

TEST_F(MpvEngineTest, PlayCountChangesWhilePlaying) {
  engine_->setURL(url("/media/short.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  engine_->setPlayCount(999);

  WrapWatch watch;
  EXPECT_TRUE(waitFor([&] { return watch.see(engine_->currentPosition()); }));
  EXPECT_FALSE(log_.saw(kPlayMediaEnded));

  engine_->setPlayCount(1);
  EXPECT_TRUE(reaches(*engine_, kPlayMediaEnded));
}

struct ItemCase {
  const char* name;
  const char* path;
  double duration;  // < 0: live, no duration
  const char* title;
  const char* stationName;
};

void PrintTo(const ItemCase& item, std::ostream* os) {
  *os << item.name;
}

class MpvEngineItemTest : public MpvEngineTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(MpvEngineItemTest, ReportsDurationTitleAndName) {
  const ItemCase& item = GetParam();
  engine_->setURL(url(QString::fromUtf8(item.path)));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  ASSERT_TRUE(waitFor([&] { return engine_->currentPosition() > 1.0; }));

  const QString title = QString::fromUtf8(item.title);
  if (!title.isEmpty()) {
    EXPECT_TRUE(waitFor([&] { return engine_->currentMedia().title == title; }))
        << engine_->currentMedia().title.toStdString();
  }
  const MediaFacts facts = engine_->currentMedia();
  EXPECT_EQ(facts.stationName, QString::fromUtf8(item.stationName));
  EXPECT_EQ(facts.streamTitle, item.stationName[0] ? title : QString());
  if (item.duration < 0) {
    EXPECT_EQ(facts.length, std::nullopt);
  } else {
    EXPECT_NEAR(facts.length.value_or(-1), item.duration, 0.15);
  }
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying}));
}

INSTANTIATE_TEST_SUITE_P(
    Items, MpvEngineItemTest,
    ::testing::Values(ItemCase{"FileOverHttp", "/media/short.mp3", 3.0, "short.mp3", ""},
                      ItemCase{"HlsVod", "/hls/index.m3u8", 6.0, "", ""},
                      ItemCase{"HlsLive", "/hls-live/index.m3u8", -1, "", ""},
                      ItemCase{"IcyUtf8", "/stream.mp3?title=Caf%C3%A9%20del%20Mar", -1,
                               "Café del Mar", "Quenvox Test Radio"},
                      ItemCase{"IcyGb18030",
                               "/stream.mp3?titlegbk=1&title=%E4%BD%A0%E5%A5%BD%E4%B8%96%E7%95%8C",
                               -1, "你好世界", "Quenvox Test Radio"}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Where { Server, ClosedPort, Local };
struct BadCase {
  const char* name;
  Where where;
  const char* address;
};

void PrintTo(const BadCase& bad, std::ostream* os) {
  *os << bad.name;
}

class MpvEngineBadAddressTest : public MpvEngineTest,
                                public ::testing::WithParamInterface<BadCase> {
 protected:
  QString address() const {
    const BadCase& bad = GetParam();
    switch (bad.where) {
      case Where::Server:
        return url(QString::fromUtf8(bad.address));
      case Where::ClosedPort:
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(LoopbackServer::closedPort())
            .arg(QString::fromUtf8(bad.address));
      case Where::Local:
        break;
    }
    return QString::fromUtf8(bad.address);
  }
};

// mpv tries these and fails within the network timeout.
using MpvEngineUnreachableTest = MpvEngineBadAddressTest;

TEST_P(MpvEngineUnreachableTest, EndsInCannotOpen) {
  engine_->setURL(address());
  ASSERT_TRUE(reaches(*engine_, kPlayReady));
  ASSERT_TRUE(waitFor([&] { return log_.states.size() >= 2; }));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayReady}));
  EXPECT_EQ(log_.openStates.front(), kOpenMediaLocating);
  EXPECT_EQ(engine_->currentMedia().length, std::nullopt);

  // Failing again is reported again.
  log_.clear();
  engine_->play();
  ASSERT_TRUE(waitFor([&] { return log_.states.size() >= 2; }));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayReady}));
}

INSTANTIATE_TEST_SUITE_P(Addresses, MpvEngineUnreachableTest,
                         ::testing::Values(BadCase{"RefusedPort", Where::ClosedPort, "/a.mp3"},
                                           BadCase{"NotFound", Where::Server, "/404"},
                                           BadCase{"HtmlPage", Where::Server, "/html"},
                                           BadCase{"NoAnswer", Where::Server, "/hang"},
                                           BadCase{"ClosedAtOnce", Where::Server, "/close"},
                                           BadCase{"MissingFile", Where::Local,
                                                   "/nonexistent/quenvox/a.mp3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// These never reach mpv: no open state is reported at all.
using MpvEngineRefusedTest = MpvEngineBadAddressTest;

TEST_P(MpvEngineRefusedTest, IsRefusedWithoutOpening) {
  engine_->setURL(address());
  ASSERT_TRUE(waitFor([&] { return log_.states.size() >= 2; }));
  QTest::qWait(100);
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayReady}));
  EXPECT_TRUE(log_.openStates.empty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, MpvEngineRefusedTest,
                         ::testing::Values(BadCase{"Lavfi", Where::Local, "lavfi://sine"},
                                           BadCase{"LavfiUpperCase", Where::Local, "LAVFI://sine"},
                                           BadCase{"AvDevice", Where::Local, "av://lavfi:sine"},
                                           BadCase{"Memory", Where::Local, "memory://abcdef"},
                                           BadCase{"FileUrl", Where::Local,
                                                   "file:///usr/share/sounds/a.mp3"},
                                           BadCase{"Relative", Where::Local, "media/short.mp3"},
                                           BadCase{"Empty", Where::Local, ""},
                                           BadCase{"Directory", Where::Local, "/tmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Servers that keep mpv opening for ever: headers one byte a second, or an endless answer with no
// audio frame in it. The engine gives up on them after its bound, and mpv is free for the next
// address, whose playing the bound does not cut.
using MpvEngineStalledOpeningTest = MpvEngineBadAddressTest;

TEST_P(MpvEngineStalledOpeningTest, EndsInCannotOpenAfterTheBound) {
  EngineOptions options = testEngineOptions();
  options.openTimeoutMs = 1500;
  startEngine(options);
  engine_->setURL(address());
  ASSERT_TRUE(reaches(*engine_, kPlayReady));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayReady}));
  EXPECT_EQ(log_.openStates.back(), kOpenMediaOpening);
  EXPECT_EQ(connectionsTo(QString::fromUtf8(GetParam().address)), 1);

  log_.clear();
  engine_->setURL(url("/stream.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  QTest::qWait(options.openTimeoutMs + 1000);
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying}));
}

INSTANTIATE_TEST_SUITE_P(Addresses, MpvEngineStalledOpeningTest,
                         ::testing::Values(BadCase{"SlowHeaders", Where::Server,
                                                   "/slow-headers.mp3"},
                                           BadCase{"NoAudioFrames", Where::Server, "/garbage.mp3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MpvEngineTest, ReplacingAPlayingStreamDoesNotReportAStop) {
  engine_->setURL(url("/stream.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  log_.clear();

  engine_->setURL(url("/media/short.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayMediaEnded));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying, kPlayMediaEnded}));
}

// The user agent and referrer set for an address go with every request of its loads (the stream
// playlist and each segment, also as an entry of a playlist mpv expands: the server refuses any
// request without them), and with no later load once they are cleared.
TEST_F(MpvEngineTest, RequestHeadersGoWithEveryRequestOfTheirLoads) {
  // As tests/fixtures/loopback_server.py demands them for /hls-guarded/.
  const RequestHeaders guard{QStringLiteral("QuenvoxTest/1.0 (TV; like Gecko)"),
                             QStringLiteral("http://127.0.0.1/tv/")};
  QTemporaryDir dir;
  QFile list(dir.filePath(QStringLiteral("station.m3u")));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("#EXTM3U\n" + url("/hls-guarded/index.m3u8").toUtf8() + '\n');
  list.close();
  for (const QString& address : {url("/hls-guarded/index.m3u8"), list.fileName()}) {
    SCOPED_TRACE(address.toStdString());
    ASSERT_TRUE(server().reset());
    engine_->setRequestHeaders(guard);
    engine_->setURL(address);
    ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
    EXPECT_TRUE(waitFor([&] { return connectionsTo("/hls-guarded/seg2.ts") > 0; }));
    EXPECT_EQ(connectionsTo("refused:/hls-guarded/index.m3u8"), 0);
    EXPECT_EQ(connectionsTo("refused:/hls-guarded/seg0.ts"), 0);

    engine_->setRequestHeaders({});
    engine_->setURL(address);
    ASSERT_TRUE(reaches(*engine_, kPlayReady));
    EXPECT_GT(connectionsTo("refused:/hls-guarded/index.m3u8"), 0);
  }
}

// A station's playlist expands inside mpv; its entries are followed as one item.
TEST_F(MpvEngineTest, PlaylistEntriesAreFollowedAsOneItem) {
  const struct {
    QStringList entries;
    States states;
  } cases[] = {
      {{"/404", "/media/short.mp3"}, {kPlayTransitioning, kPlayPlaying, kPlayMediaEnded}},
      {{"/404", "/html"}, {kPlayTransitioning, kPlayReady}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.join(u' ').toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile list(dir.filePath(QStringLiteral("station.m3u")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("#EXTM3U\n");
    for (const QString& entry : c.entries) list.write(url(entry).toUtf8() + '\n');
    list.close();

    startEngine(testEngineOptions());
    engine_->setURL(list.fileName());
    ASSERT_TRUE(waitFor([&] { return log_.states.size() == c.states.size(); }));
    QTest::qWait(200);
    EXPECT_EQ(log_.states, c.states);
  }
}

TEST_F(MpvEngineTest, HandlerMayStopFromAStatusEvent) {
  std::vector<size_t> sizesAroundStop;
  engine_->setEvents({.openStateChange = {},
                      .statusChange =
                          [&] {
                            log_.states.push_back(engine_->playState());
                            if (engine_->playState() != kPlayMediaEnded) return;
                            const size_t before = log_.states.size();
                            engine_->stop();  // mpv is already idle here
                            sizesAroundStop = {before, log_.states.size()};
                          },
                      .fullScreenChange = {}});
  engine_->setURL(url("/media/short.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayStopped));
  ASSERT_TRUE(waitFor([&] { return log_.states.size() >= 4; }));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying, kPlayMediaEnded, kPlayStopped}));
  ASSERT_EQ(sizesAroundStop.size(), 2u);
  EXPECT_EQ(sizesAroundStop[0], sizesAroundStop[1]) << "stop() raised an event synchronously";

  engine_->close();
  EXPECT_EQ(engine_->URL(), QString());
  EXPECT_EQ(engine_->currentPositionString(), QString());
  EXPECT_EQ(engine_->playState(), kPlayStopped);
}

TEST_F(MpvEngineTest, StopAndPlayRestartAStream) {
  engine_->setURL(url("/stream.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  engine_->stop();
  ASSERT_TRUE(reaches(*engine_, kPlayStopped));
  EXPECT_EQ(engine_->currentPositionString(), QString());
  engine_->play();
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying, kPlayStopped, kPlayTransitioning,
                                 kPlayPlaying}));
  EXPECT_EQ(connectionsTo(QStringLiteral("/stream.mp3")), 2);
}

// A mono file played from a local path: the balance filter must take it and keep it playing.
TEST_F(MpvEngineTest, VolumeAndBalanceReachMpv) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = encodeMedia(
      dir, "mono.mp3",
      {"-f", "lavfi", "-i", "sine=frequency=440:duration=8", "-ac", "1", "-b:a", "64k"});
  ASSERT_FALSE(file.isEmpty());

  engine_->setVolume(35);
  EXPECT_EQ(engine_->volume(), 35);
  engine_->setURL(file);
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));

  for (int balance : {-100, 50, 100, 0}) {
    engine_->setBalance(balance);
    EXPECT_EQ(engine_->balance(), balance);
  }
  engine_->setBalance(-30);
  const double before = engine_->currentPosition();
  EXPECT_TRUE(waitFor([&] { return engine_->currentPosition() > before + 0.5; }));
  EXPECT_EQ(engine_->playState(), kPlayPlaying);
  EXPECT_EQ(engine_->balance(), -30);

  engine_->setVolume(150);
  EXPECT_EQ(engine_->volume(), 100);
  engine_->setVolume(-5);
  EXPECT_EQ(engine_->volume(), 0);
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying}));
}

class MpvEngineReconnectTest : public MpvEngineTest {
 protected:
  // Plays the dropping stream until its connection has gone once.
  void playUntilDropped() {
    engine_->setURL(url("/drop.mp3?after=2"));
    ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
    ASSERT_TRUE(waitFor([&] { return log_.saw(kPlayReconnecting); }));
  }
};

TEST_F(MpvEngineReconnectTest, DroppedStreamIsReopened) {
  playUntilDropped();
  ASSERT_TRUE(waitFor([&] {
    const auto dropped = std::ranges::find(log_.states, kPlayReconnecting);
    return std::find(dropped, log_.states.end(), kPlayPlaying) != log_.states.end();
  }));
  EXPECT_GE(connectionsTo(QStringLiteral("/drop.mp3")), 2);
  EXPECT_FALSE(log_.saw(kPlayMediaEnded));
  EXPECT_FALSE(log_.saw(kPlayReady));
}

// A station is given up once the attempts are used: when reopening it fails, and when every
// connection closes a moment after it starts (playback restarting does not give the attempts
// back, so such a station backs off as well).
TEST_F(MpvEngineReconnectTest, GivesUpWhenTheAttemptsAreUsedUp) {
  const struct {
    const char* name;
    const char* address;
    bool notFoundOnceStarted;
    States states;
  } cases[] = {
      {"reopening fails",
       "/drop.mp3?after=2",
       true,
       {kPlayTransitioning, kPlayPlaying, kPlayReconnecting, kPlayReady}},
      {"dropping after every start",
       "/drop.mp3?after=1&burst=0",
       false,
       {kPlayTransitioning, kPlayPlaying, kPlayReconnecting, kPlayPlaying, kPlayReconnecting,
        kPlayPlaying, kPlayReady}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(server().reset());
    EngineOptions options = testEngineOptions();
    options.reconnectAttempts = 2;
    options.reconnectFirstDelayMs = 100;
    startEngine(options);
    engine_->setURL(url(QString::fromUtf8(c.address)));
    if (c.notFoundOnceStarted) {
      ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
      ASSERT_TRUE(server().control(QStringLiteral("/drop.mp3"), QStringLiteral("404")));
    }
    ASSERT_TRUE(reaches(*engine_, kPlayReady, 40000));
    EXPECT_EQ(log_.states, c.states);
    EXPECT_EQ(connectionsTo(QStringLiteral("/drop.mp3")), 3);
  }
}

// A stream that has played for the steady time before it drops gets all its attempts back.
TEST_F(MpvEngineReconnectTest, StreamPlayingSteadilyKeepsBeingReopened) {
  EngineOptions options = testEngineOptions();
  options.reconnectAttempts = 1;
  options.steadyPlayMs = 1000;
  startEngine(options);
  engine_->setURL(url("/drop.mp3?after=2&burst=0"));  // plays about 2 s per connection
  ASSERT_TRUE(waitFor([&] { return log_.count(kPlayReconnecting) >= 3; }, 40000));
  EXPECT_FALSE(log_.saw(kPlayReady));
  engine_->stop();
}

TEST_F(MpvEngineReconnectTest, StopCancelsReconnecting) {
  EngineOptions options = testEngineOptions();
  options.reconnectFirstDelayMs = 1500;
  startEngine(options);
  playUntilDropped();
  const int connections = connectionsTo(QStringLiteral("/drop.mp3"));
  engine_->stop();
  QTest::qWait(2500);  // past the first reconnect delay
  EXPECT_EQ(engine_->playState(), kPlayStopped);
  EXPECT_EQ(connectionsTo(QStringLiteral("/drop.mp3")), connections);
}

TEST_F(MpvEngineTest, StalledStreamBuffersAndGoesOn) {
  engine_->setURL(url("/stall.mp3?after=2&pause=2.5"));
  ASSERT_TRUE(reaches(*engine_, kPlayPlaying));
  ASSERT_TRUE(waitFor([&] { return log_.saw(kPlayBuffering); }));
  EXPECT_GE(engine_->bufferingProgress(), 0);
  EXPECT_LE(engine_->bufferingProgress(), 100);
  ASSERT_TRUE(waitFor([&] {
    const auto buffering = std::ranges::find(log_.states, kPlayBuffering);
    return std::find(buffering, log_.states.end(), kPlayPlaying) != log_.states.end();
  }));
  EXPECT_FALSE(log_.saw(kPlayReconnecting));
  EXPECT_EQ(connectionsTo(QStringLiteral("/stall.mp3")), 1);
}

struct OutputCase {
  const char* name;
  const char* audioOutput;
  const char* pulseServer;  // for the process while the case runs; null: unchanged
};

void PrintTo(const OutputCase& output, std::ostream* os) {
  *os << output.name;
}

// A sound output that cannot be opened ends a station at once. That is not the network's fault:
// the station is neither retried nor reported as an invalid address.
class MpvEngineNoAudioOutputTest : public MpvEngineTest,
                                   public ::testing::WithParamInterface<OutputCase> {
 protected:
  void SetUp() override {
    MpvEngineTest::SetUp();
    if (GetParam().pulseServer) qputenv("PULSE_SERVER", GetParam().pulseServer);
    EngineOptions options = testEngineOptions();
    options.audioOutput = QString::fromUtf8(GetParam().audioOutput);
    startEngine(options);
  }
  void TearDown() override {
    engine_.reset();
    if (GetParam().pulseServer) qunsetenv("PULSE_SERVER");
    MpvEngineTest::TearDown();
  }
};

TEST_P(MpvEngineNoAudioOutputTest, StationIsNotRetried) {
  engine_->setURL(url("/stream.mp3"));
  ASSERT_TRUE(reaches(*engine_, kPlayNoAudioOutput));
  QTest::qWait(1500);  // past the reconnect delays
  EXPECT_EQ(engine_->playState(), kPlayNoAudioOutput);
  EXPECT_FALSE(log_.saw(kPlayReconnecting));
  EXPECT_FALSE(log_.saw(kPlayReady));
  EXPECT_EQ(connectionsTo(QStringLiteral("/stream.mp3")), 1);

  log_.clear();
  engine_->play();  // asked again, it tries again
  ASSERT_TRUE(waitFor([&] { return log_.saw(kPlayNoAudioOutput); }));
  EXPECT_EQ(log_.states.front(), kPlayTransitioning);
  EXPECT_EQ(connectionsTo(QStringLiteral("/stream.mp3")), 2);
}

// Video plays on without sound; mpv reports its end with the sound output's error.
TEST_P(MpvEngineNoAudioOutputTest, VideoPlaysToItsEndWithoutSound) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file =
      encodeMedia(dir, "clip.mkv",
                  {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=2", "-f", "lavfi",
                   "-i", "sine=duration=2", "-c:v", "mpeg4", "-c:a", "mp2"});
  ASSERT_FALSE(file.isEmpty());
  engine_->setURL(file);
  ASSERT_TRUE(reaches(*engine_, kPlayMediaEnded));
  EXPECT_EQ(log_.states, (States{kPlayTransitioning, kPlayPlaying, kPlayMediaEnded}));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, MpvEngineNoAudioOutputTest,
    ::testing::Values(OutputCase{"UnknownDriver", "quenvox-no-such-output", nullptr},
                      OutputCase{"SoundServerDown", "pulse", "unix:/nonexistent/quenvox/pulse"}),
    [](const auto& info) { return std::string(info.param.name); });

// A decimal comma in LC_NUMERIC makes libmpv refuse to start: the engine survives as "playback
// unavailable". The locale is compiled into a temporary directory for the occasion.
TEST(MpvEngineStartTest, FailedStartReportsPlaybackUnavailable) {
  QTemporaryDir locales;
  ASSERT_TRUE(locales.isValid());
  if (QProcess::execute(QStringLiteral("localedef"),
                        {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")}) != 0) {
    GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  }
  qputenv("LOCPATH", QFile::encodeName(locales.path()));
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  std::unique_ptr<MediaEngine> engine(QuenvoxCreateEngine(testEngineOptions()));
  std::setlocale(LC_NUMERIC, "C");
  qunsetenv("LOCPATH");
  ASSERT_TRUE(german);

  EngineEventLog log;
  log.attach(*engine);
  ASSERT_TRUE(waitFor([&] { return log.states.size() == 1; }));
  EXPECT_EQ(engine->playState(), kPlayUnavailable);

  engine->setVolume(40);
  EXPECT_EQ(engine->volume(), 40);
  engine->setURL(QStringLiteral("http://127.0.0.1:1/a.mp3"));
  ASSERT_TRUE(waitFor([&] { return log.states.size() == 3; }));
  EXPECT_EQ(log.states, (States{kPlayUnavailable, kPlayTransitioning, kPlayUnavailable}));
  engine->stop();
  engine->pause();
  EXPECT_EQ(engine->currentPositionString(), QString());
}

TEST(MpvEngineWindowTest, FullScreenIsAFlagWithAPostedEvent) {
  std::unique_ptr<MediaEngine> engine(QuenvoxCreateEngine(testEngineOptions()));
  EngineEventLog log;
  log.attach(*engine);
  engine->setFullScreen(true);
  engine->setFullScreen(true);
  EXPECT_TRUE(engine->fullScreen());
  EXPECT_TRUE(log.fullScreens.empty());
  engine->setFullScreen(false);
  ASSERT_TRUE(waitFor([&] { return log.fullScreens.size() == 2; }));
  EXPECT_EQ(log.fullScreens, (std::vector<bool>{true, false}));

  engine->setStretchToFit(true);
  EXPECT_TRUE(engine->stretchToFit());
}

}  // namespace
}  // namespace quenvox::test
