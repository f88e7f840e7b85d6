/*
 * Sorts addresses by their text into network, local file or refused, and then checks which ones
 * count as playable. The platform is passed as a flag, so the POSIX and the Windows rules are both
 * tested on whichever system runs this. Only the second test touches the file system.
 */
#include "engine/engine_address.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace quenvox {
namespace {

// The two kinds are the results expected from classifyAddress with its flag false (posix) and true
// (windows).
struct AddressCase {
  const char* address;
  AddressKind posix;
  AddressKind windows;
};

constexpr AddressKind kNet = AddressKind::Network;
constexpr AddressKind kFile = AddressKind::LocalFile;
constexpr AddressKind kNo = AddressKind::Refused;

constexpr AddressCase kCases[] = {
    {"http://radio.example/stream", kNet, kNet},
    {"HTTPS://radio.example/live.m3u8", kNet, kNet},
    {"mms://a/b", kNet, kNet},
    {"mmsh://a/b", kNet, kNet},
    {"MmsT://a/b", kNet, kNet},
    {"rtmp://a/live", kNet, kNet},
    {"rtmps://a/live", kNet, kNet},
    {"rtsp://a/cam", kNet, kNet},
    {"http://", kNo, kNo},  // a scheme alone
    {"httpx://a/b", kNo, kNo},
    {"xhttp://a/b", kNo, kNo},
    {"ftp://a/b.mp3", kNo, kNo},
    {"lavfi://sine", kNo, kNo},
    {"LAVFI://sine", kNo, kNo},
    {"av://lavfi:sine", kNo, kNo},
    {"memory://abc", kNo, kNo},
    {"file:///home/a.mp3", kNo, kNo},
    {"udp://239.0.0.1:1234", kNo, kNo},
    {"edl://a.mp3,0,1", kNo, kNo},
    {"", kNo, kNo},
    {" http://a/b", kNo, kNo},
    {"http://a/b\n", kNo, kNo},
    {"a.mp3", kNo, kNo},
    {"music/a.mp3", kNo, kNo},
    {"./a.mp3", kNo, kNo},
    {"/home/user/a.mp3", kFile, kFile},
    {"/odd/dir://name.mp3", kFile, kFile},
    {"C:\\Music\\a.mp3", kNo, kFile},
    {"c:/Music/a.mp3", kNo, kFile},
    {"\\\\server\\share\\a.mp3", kNo, kFile},
    {"C:a.mp3", kNo, kNo},  // drive-relative
    {"1:\\a.mp3", kNo, kNo},
};

TEST(EngineAddressTest, ClassifiesAddressesByTheirText) {
  for (const AddressCase& c : kCases) {
    const QString address = QString::fromUtf8(c.address);
    EXPECT_EQ(classifyAddress(address, false), c.posix) << "posix: \"" << c.address << '"';
    EXPECT_EQ(classifyAddress(address, true), c.windows) << "windows: \"" << c.address << '"';
  }
}

TEST(EngineAddressTest, DirectoriesAreNotPlayable) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // By its text this path is a local file like the next one, so refusing it takes a look at what
  // is on the disk.
  EXPECT_FALSE(isPlayableAddress(dir.path()));
  EXPECT_TRUE(isPlayableAddress(dir.filePath(QStringLiteral("missing.mp3"))))
      << "a missing file is the engine's to report";
  EXPECT_TRUE(isPlayableAddress(QStringLiteral("http://radio.example/")));
  EXPECT_FALSE(isPlayableAddress(QStringLiteral("lavfi://sine")));
}

}  // namespace
}  // namespace quenvox
