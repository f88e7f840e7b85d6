/*
 * Checks the three functions that put player state into the terms a desktop media controller
 * reads: a status word, a metadata map, and whether a session bus may be used. The tests hand them
 * plain values and open no bus connection themselves.
 */
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QFile>
#include <QTemporaryDir>

#include "desktop/mpris.h"
#include "engine/media_engine.h"
#include "support/print_qt.h"

namespace quenvox {
namespace {

TEST(MprisTest, PlaybackStatusFollowsThePlayState) {
  const std::pair<int, const char*> cases[] = {
      {kPlayPlaying, "Playing"},       {kPlayBuffering, "Playing"},  {kPlayReconnecting, "Playing"},
      {kPlayTransitioning, "Playing"}, {kPlayPaused, "Paused"},      {kPlayStopped, "Stopped"},
      {kPlayReady, "Stopped"},         {kPlayMediaEnded, "Stopped"}, {kPlayUndefined, "Stopped"}};
  for (const auto& [state, status] : cases) {
    EXPECT_EQ(MprisPlaybackStatus(state), QString::fromLatin1(status)) << state;
  }
}

TEST(MprisTest, MetadataNamesTheTitleAndTheStation) {
  EXPECT_TRUE(MprisMetadata({}, {}).isEmpty());
  const QVariantMap station = MprisMetadata(QStringLiteral("中国之声"), {});
  // Without a stream title the station name fills the title field and there is no artist. Once a
  // title arrives it takes that field and the station moves to the artist, which is a list of
  // strings.
  EXPECT_EQ(station.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("中国之声"));
  EXPECT_FALSE(station.contains(QStringLiteral("xesam:artist")));
  const QVariantMap titled = MprisMetadata(QStringLiteral("中国之声"), QStringLiteral("新闻"));
  EXPECT_EQ(titled.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("新闻"));
  EXPECT_EQ(titled.value(QStringLiteral("xesam:artist")).toStringList(),
            QStringList{QStringLiteral("中国之声")});
  // One track id a station, a valid object path.
  const auto track = [](const QVariantMap& m) {
    return m.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
  };
  // A new title on the same station keeps the track id, so the id must depend on the station name
  // alone.
  EXPECT_EQ(track(station), track(titled));
  EXPECT_NE(track(station), track(MprisMetadata(QStringLiteral("经济之声"), {})));
  EXPECT_TRUE(track(station).startsWith(u"/org/mpris/MediaPlayer2/Track/"));
}

TEST(MprisTest, OnlyABusTheSessionNamesIsUsed) {
  QTemporaryDir runtime;
  EXPECT_TRUE(SessionBusNamed(QStringLiteral("unix:path=/run/user/1000/bus"), QString()));
  EXPECT_FALSE(SessionBusNamed(QString(), QString()));
  EXPECT_FALSE(SessionBusNamed(QString(), runtime.path()));
  // With no address given, an entry called bus in the runtime directory decides. An empty plain
  // file is enough here, so the check does not ask for a real socket.
  QFile socket(runtime.filePath(QStringLiteral("bus")));
  ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
  EXPECT_TRUE(SessionBusNamed(QString(), runtime.path()));
}

}  // namespace
}  // namespace quenvox
