#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>

#include "platform/single_instance.h"

namespace quenvox {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QTemporaryDir dir_;
};

TEST_F(SingleInstanceTest, LaterStartsAskTheFirstToShowItsWindows) {
  SingleInstance first(dir_.path());
  ASSERT_TRUE(first.isFirst());
  first.Listen();
  QSignalSpy shown(&first, &SingleInstance::showRequested);
  for (int start = 1; start <= 2; ++start) {
    const SingleInstance later(dir_.path());
    EXPECT_FALSE(later.isFirst());
    ASSERT_TRUE(shown.wait(5000)) << "start " << start;
  }
  // A session of its own (another user, another test) never meets this one.
  QTemporaryDir otherSession;
  EXPECT_TRUE(SingleInstance(otherSession.path()).isFirst());
}

// The lock goes with the player; the socket file a killed player leaves behind blocks nobody.
TEST_F(SingleInstanceTest, NextStartAfterTheFirstEndsIsTheFirst) {
  { SingleInstance(dir_.path()).Listen(); }
  const QByteArray socketPath = QFile::encodeName(dir_.filePath(QStringLiteral("quenvox.socket")));
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
  ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(stale);

  SingleInstance next(dir_.path());
  ASSERT_TRUE(next.isFirst());
  next.Listen();
  QSignalSpy shown(&next, &SingleInstance::showRequested);
  EXPECT_FALSE(SingleInstance(dir_.path()).isFirst());
  EXPECT_TRUE(shown.wait(5000));
}

TEST(SingleInstanceFolderTest, NoLockToTakeNeverStopsAStart) {
  EXPECT_TRUE(SingleInstance(QStringLiteral("/nonexistent/runtime")).isFirst());
}

}  // namespace
}  // namespace quenvox
