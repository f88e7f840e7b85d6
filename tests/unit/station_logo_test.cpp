#include "playback/station_logo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "engine/media_engine.h"
#include "fixtures/loopback_server.h"
#include "online/logo_cache.h"
#include "stations/channel_extras.h"
#include "stations/station_selection.h"
#include "support/playback_rig.h"

namespace quenvox {
namespace {

// A channel and a directory station with logos served on loopback, a channel and a station
// without.
class StationLogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.isValid() && cache_.isValid());
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(files_.filePath(QStringLiteral("logo.png"))));
    server_ = std::make_unique<test::LoopbackServer>(files_.path());
    ASSERT_TRUE(server_->isRunning());
    const ChannelExtrasFile extras(files_.filePath(QStringLiteral("mytv_extra.ini")));
    ASSERT_EQ(extras.SetChannel(QStringLiteral("新闻台"), {.logo = logoAddress()}),
              WriteError::None);
    logos_ = std::make_unique<LogoCache>(cache_.path());
    logo_ = std::make_unique<StationLogo>(*logos_, extras.path());
  }

  QString logoAddress() const { return server_->url(QStringLiteral("/logo.png")); }

  // The logo shown last, once the signals have settled.
  QImage Shown(QSignalSpy& spy) {
    QTest::qWait(50);
    return spy.isEmpty() ? QImage() : spy.last().at(0).value<QImage>();
  }

  QTemporaryDir files_;
  QTemporaryDir cache_;
  std::unique_ptr<test::LoopbackServer> server_;
  std::unique_ptr<LogoCache> logos_;
  std::unique_ptr<StationLogo> logo_;
};

TEST_F(StationLogoTest, AChannelShowsItsLogoWhileItConnectsOnly) {
  QSignalSpy shown(logo_.get(), &StationLogo::logoChanged);
  logo_->ShowStarting(ListPage::Tv, QStringLiteral("新闻台"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Shown(shown).isNull(); }, 10000));
  EXPECT_EQ(Shown(shown).width(), 32);
  // The previous item's stop, reported late, leaves it; the channel's own picture replaces it.
  logo_->OnPlayState(kPlayStopped);
  logo_->OnPlayState(kPlayBuffering);
  EXPECT_FALSE(Shown(shown).isNull());
  logo_->OnPlayState(kPlayPlaying);
  EXPECT_TRUE(Shown(shown).isNull());
  // A channel that cannot be opened takes its logo away too.
  logo_->ShowStarting(ListPage::Tv, QStringLiteral("新闻台"));
  EXPECT_FALSE(Shown(shown).isNull());  // read already: at once
  logo_->OnPlayState(kPlayReady);
  EXPECT_TRUE(Shown(shown).isNull());
}

TEST_F(StationLogoTest, ADirectoryStationShowsItsLogoWhilePlaying) {
  QSignalSpy shown(logo_.get(), &StationLogo::logoChanged);
  logo_->NoteDirectoryStation(QStringLiteral("Fake Radio"), logoAddress());
  logo_->ShowStarting(ListPage::Radio, QStringLiteral("Fake Radio"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Shown(shown).isNull(); }, 10000));
  logo_->OnPlayState(kPlayPlaying);
  EXPECT_FALSE(Shown(shown).isNull());
  logo_->OnPlayState(kPlayStopped);
  EXPECT_TRUE(Shown(shown).isNull());
  logo_->OnPlayState(kPlayPlaying);  // played again
  EXPECT_FALSE(Shown(shown).isNull());
}

TEST_F(StationLogoTest, WhatHasNoLogoShowsNone) {
  QSignalSpy shown(logo_.get(), &StationLogo::logoChanged);
  logo_->NoteDirectoryStation(QStringLiteral("Fake Radio"), logoAddress());
  logo_->ShowStarting(ListPage::Radio, QStringLiteral("Fake Radio"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Shown(shown).isNull(); }, 10000));
  for (const auto& [page, name] : {std::pair{ListPage::Radio, QStringLiteral("新闻台")},
                                   std::pair{ListPage::Tv, QStringLiteral("无台标")}}) {
    logo_->ShowStarting(page, name);
    EXPECT_TRUE(Shown(shown).isNull()) << name.toStdString();
  }
}

// The test TV list's first category, one of its channels with a logo in the side file.
class ChannelListLogosTest : public test::PlaybackRig {};

TEST_F(ChannelListLogosTest, TheChannelsShownGetTheirLogosAsTheyArrive) {
  QTemporaryDir files;
  QTemporaryDir cache;
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(files.filePath(QStringLiteral("cctv.png"))));
  test::LoopbackServer server(files.path());
  ASSERT_TRUE(server.isRunning());
  WriteTestLists();
  const ChannelExtrasFile extras(ChannelExtrasFile::DefaultPath());
  ASSERT_EQ(
      extras.SetChannel(QStringLiteral("CCTV"), {.logo = server.url(QStringLiteral("/cctv.png"))}),
      WriteError::None);
  selection_.FillCategoryLists();
  selection_.SelectCategory(ListPage::Tv, 2);
  ASSERT_EQ(selection_.stations(ListPage::Tv), (QStringList{"CCTV", "DW"}));
  LogoCache logos(cache.path());
  ChannelListLogos listLogos(logos, selection_, extras.path());
  QSignalSpy changed(&listLogos, &ChannelListLogos::logosChanged);
  listLogos.ShowChannels();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !changed.isEmpty() &&
               changed.last().at(0).value<QHash<QString, QImage>>().size() == 1;
      },
      10000));
  const auto shown = changed.last().at(0).value<QHash<QString, QImage>>();
  EXPECT_EQ(shown.value(QStringLiteral("CCTV")).width(), 16);
  // Read once, the logo comes with the channels at once.
  listLogos.ShowChannels();
  using Logos = QHash<QString, QImage>;
  EXPECT_EQ(changed.last().at(0).value<Logos>().keys(), QStringList{"CCTV"});
}

}  // namespace
}  // namespace quenvox
