#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/single_instance.h"
#include "support/scoped_env.h"

namespace quenvox {
namespace {

using test::ScopedEnv;

constexpr QFileDevice::Permissions kOthersAndGroup =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Collects the program's warnings while it lives.
class WarningCatcher {
 public:
  WarningCatcher() {
    caught_ = QString();
    previous_ = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { caught_ += m + u'\n'; });
  }
  ~WarningCatcher() { qInstallMessageHandler(previous_); }
  WarningCatcher(const WarningCatcher&) = delete;
  WarningCatcher& operator=(const WarningCatcher&) = delete;
  bool said(const char* text) const { return caught_.contains(QLatin1String(text)); }
  const QString& text() const { return caught_; }

 private:
  static inline QString caught_;
  QtMessageHandler previous_;
};

// A later start with these folders (none: the default ones), on a thread of its own while this one
// takes the running player's requests (as the player's event loop does): whether it is the first.
template <typename... Folders>
bool LaterStartIsFirst(const Folders&... folders) {
  std::atomic<bool> done = false;
  bool first = true;
  std::thread later([&] {
    first = SingleInstance(folders...).isFirst();
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
  later.join();
  return first;
}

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
  const WarningCatcher warnings;
  for (int start = 1; start <= 2; ++start) {
    EXPECT_FALSE(LaterStartIsFirst(dir_.path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() == start; }, 5000)) << start;
  }
  EXPECT_EQ(warnings.text(), QString());
  // A session of its own (another user, another test) never meets this one.
  QTemporaryDir otherSession;
  EXPECT_TRUE(SingleInstance(otherSession.path()).isFirst());
}

// A later start's items reach the running player whole, up to the bound; a start without items
// (or one older than items) only asks for the windows.
TEST_F(SingleInstanceTest, LaterStartsHandTheirItemsOver) {
  SingleInstance first(dir_.path());
  ASSERT_TRUE(first.isFirst());
  first.Listen();
  QSignalSpy shown(&first, &SingleInstance::showRequested);
  QSignalSpy handed(&first, &SingleInstance::itemsHandedOver);
  const QString longItem = u'/' + QString(30000, u'a');
  const struct {
    QStringList items;
    QStringList received;  // none: no itemsHandedOver
  } cases[] = {
      {{"/home/u/我的 列表.m3u", "http://h/live?a=1&b=2"},
       {"/home/u/我的 列表.m3u", "http://h/live?a=1&b=2"}},
      {{}, {}},
      {{longItem, longItem + u'b', longItem + u'c', "/last.pls"},
       {longItem, longItem + u'b', "/last.pls"}},
  };
  int start = 0;
  for (const auto& c : cases) {
    ++start;
    const qsizetype handedBefore = handed.size();
    EXPECT_FALSE(LaterStartIsFirst(dir_.path(), c.items));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() == start; }, 5000)) << start;
    if (c.received.isEmpty()) {
      EXPECT_EQ(handed.size(), handedBefore) << start;
    } else {
      ASSERT_EQ(handed.size(), handedBefore + 1) << start;
      EXPECT_EQ(handed.last().at(0).toStringList(), c.received) << start;
    }
  }
}

// A caller that sends more than any start hands over gets its answer, and its bytes are dropped.
TEST_F(SingleInstanceTest, TooMuchFromACallerIsDropped) {
  SingleInstance first(dir_.path());
  ASSERT_TRUE(first.isFirst());
  first.Listen();
  QSignalSpy shown(&first, &SingleInstance::showRequested);
  QSignalSpy handed(&first, &SingleInstance::itemsHandedOver);
  const QByteArray socketPath = QFile::encodeName(dir_.filePath(QStringLiteral("quenvox.socket")));
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
  std::atomic<bool> answered = false;
  std::thread caller([&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      const QByteArray flood(SingleInstance::kMaxHandOverBytes * 2, 'x');
      ::send(fd, flood.constData(), flood.size(), MSG_NOSIGNAL);
      char byte;
      answered = ::recv(fd, &byte, 1, 0) <= 0;
    }
    ::close(fd);
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, 5000));
  caller.join();
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(handed.count(), 0);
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
  EXPECT_FALSE(LaterStartIsFirst(dir_.path()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
}

// A player that holds the lock but takes no requests (hung) is said to be so on standard error;
// the later start still ends.
TEST_F(SingleInstanceTest, APlayerThatDoesNotAnswerIsReported) {
  const SingleInstance hung(dir_.path());  // listens, but never takes a request
  ASSERT_TRUE(hung.isFirst());
  const WarningCatcher warnings;
  EXPECT_FALSE(SingleInstance(dir_.path()).isFirst());
  EXPECT_TRUE(warnings.said("does not answer")) << warnings.text().toStdString();
}

TEST(SingleInstanceFolderTest, NoLockToTakeNeverStopsAStart) {
  EXPECT_TRUE(SingleInstance(QStringLiteral("/nonexistent/runtime")).isFirst());
}

// Without a runtime folder (and with Qt's stand-in for it unusable) the lock is kept in a folder of
// the user's own in the cache folder: mode 0700, and one player at a time.
TEST(SingleInstanceFolderTest, TheLockIsKeptInAPrivateFolderOfTheCache) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const ScopedEnv runtime("XDG_RUNTIME_DIR", {});
  qunsetenv("XDG_RUNTIME_DIR");
  const ScopedEnv temp("TMPDIR", QFile::encodeName(home.filePath(QStringLiteral("no/such/tmp"))));
  const ScopedEnv cache("XDG_CACHE_HOME",
                        QFile::encodeName(home.filePath(QStringLiteral("cache"))));
  const QString folder = home.filePath(QStringLiteral("cache/quenvox"));

  SingleInstance first;
  ASSERT_TRUE(first.isFirst());
  first.Listen();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/quenvox.lock")));
  EXPECT_EQ(QFileInfo(folder).permissions() & kOthersAndGroup, QFileDevice::Permissions());
  QSignalSpy shown(&first, &SingleInstance::showRequested);
  EXPECT_FALSE(LaterStartIsFirst());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
}

// A lock that cannot be opened (here a folder of that name) moves the lock to the next folder,
// where every start comes: one player still runs at a time.
TEST(SingleInstanceFolderTest, ALockThatIsAFolderMovesTheLockOn) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  for (const char* lock : {"run/quenvox.lock", "cache/quenvox/quenvox.lock", "tmp"}) {
    QDir(home.path()).mkpath(QString::fromLatin1(lock));
  }
  // A runtime folder as the session makes it (mode 0700).
  QFile::setPermissions(home.filePath(QStringLiteral("run")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const ScopedEnv runtime("XDG_RUNTIME_DIR",
                          QFile::encodeName(home.filePath(QStringLiteral("run"))));
  const ScopedEnv cache("XDG_CACHE_HOME",
                        QFile::encodeName(home.filePath(QStringLiteral("cache"))));
  const ScopedEnv temp("TMPDIR", QFile::encodeName(home.filePath(QStringLiteral("tmp"))));

  SingleInstance first;
  ASSERT_TRUE(first.isFirst());
  first.Listen();
  QSignalSpy shown(&first, &SingleInstance::showRequested);
  EXPECT_FALSE(LaterStartIsFirst());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
}

// A folder open to others, or a link, is no folder of the user's own: the lock goes to the next.
TEST(SingleInstanceFolderTest, OnlyAFolderOfTheUsersOwnHoldsTheLock) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString openToAll = root.filePath(QStringLiteral("b"));
  QDir().mkpath(openToAll);
  QFile::setPermissions(openToAll, QFileDevice::Permissions(0x7777));
  const QString link = root.filePath(QStringLiteral("c"));
  QFile::link(root.path(), link);
  const QString fallback = root.filePath(QStringLiteral("d"));
  const QStringList folders = {openToAll, link, fallback};

  SingleInstance first(folders);
  ASSERT_TRUE(first.isFirst());
  first.Listen();
  EXPECT_TRUE(QFileInfo::exists(fallback + QStringLiteral("/quenvox.lock")));
  EXPECT_EQ(QFileInfo(fallback).permissions() & kOthersAndGroup, QFileDevice::Permissions());
  for (const QString& unused : {openToAll, link}) {
    EXPECT_FALSE(QFileInfo::exists(unused + QStringLiteral("/quenvox.lock")))
        << unused.toStdString();
  }
  QSignalSpy shown(&first, &SingleInstance::showRequested);
  EXPECT_FALSE(LaterStartIsFirst(folders));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
}

}  // namespace
}  // namespace quenvox
