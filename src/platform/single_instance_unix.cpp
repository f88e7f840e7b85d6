#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/single_instance.h"

// The lock is a file locked with flock; the running player listens on a Unix-domain socket beside
// it, and a later start's connection is its request to show the windows (it carries nothing). The
// player hangs up on every request it takes, which is its answer.

namespace quenvox {
namespace {

// A start that finds the lock taken while nobody listens (the holder is just starting or just
// ending) tries again, this long at most.
constexpr int kRaceMs = 3000;
constexpr unsigned long kRetryMs = 20;

std::optional<sockaddr_un> SocketAddress(const QByteArray& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= qsizetype(sizeof(address.sun_path))) return std::nullopt;
  std::memcpy(address.sun_path, path.constData(), path.size());
  return address;
}

// What became of a request to show the windows.
enum class Request { Answered, NobodyListens, Unanswered };

// Connects, and waits until `deadline` for the player to hang up, which is its answer: the
// connection itself is the request. A full queue is a player that takes no requests.
Request AskToShow(const sockaddr_un& address, const QDeadlineTimer& deadline) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Request::NobodyListens;
  Request request = Request::Unanswered;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    pollfd answer = {fd, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&answer, 1, static_cast<int>(deadline.remainingTime()));
    } while (ready < 0 && errno == EINTR);
    if (ready > 0) request = Request::Answered;
  } else if (errno != EAGAIN) {
    request = Request::NobodyListens;
  }
  ::close(fd);
  return request;
}

// A folder of this user's own, made (mode 0700) when missing: a folder, not a link to one, that
// this user owns and nobody else may write to.
bool IsPrivateFolder(const QByteArray& path) {
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info = {};
  return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

struct SingleInstance::State {
  ~State() {
    delete notifier.data();
    if (listenFd >= 0) {
      ::close(listenFd);
      ::unlink(socketPath.constData());
    }
    if (lockFd >= 0) ::close(lockFd);  // releases the lock
  }

  // Listens for later starts; a socket file left by a killed player is replaced.
  void Bind(const std::optional<sockaddr_un>& address) {
    if (!address) {
      qWarning(
          "Quenvox: the lock folder's path is too long for a socket; a second start "
          "cannot bring this player's windows to the front");
      return;
    }
    ::unlink(address->sun_path);
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) return;
    if (::bind(listenFd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listenFd, 8) != 0) {
      qWarning("Quenvox: cannot listen on %s: %s", address->sun_path, std::strerror(errno));
      ::close(listenFd);
      listenFd = -1;
    }
  }

  int lockFd = -1;
  int listenFd = -1;
  QByteArray socketPath;
  bool first = true;
  // A child of the application object, which may go first.
  QPointer<QSocketNotifier> notifier;
};

QStringList SingleInstance::LockFolders() {
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (!QDir::isAbsolutePath(cache)) cache = QDir::homePath() + QStringLiteral("/.cache");
  QDir().mkpath(cache);
  return {cache + QStringLiteral("/quenvox"),
          QDir::tempPath() + QStringLiteral("/quenvox-%1").arg(::geteuid())};
}

SingleInstance::SingleInstance(const QStringList& folders) : state_(std::make_unique<State>()) {
  QByteArray lockPath;
  for (const QString& folder : folders) {
    const QByteArray dir = QFile::encodeName(folder);
    lockPath = dir + "/quenvox.lock";
    if (!IsPrivateFolder(dir)) {
      qWarning("Quenvox: %s is no folder of this user's own", dir.constData());
      continue;
    }
    state_->lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (state_->lockFd >= 0) {
      state_->socketPath = dir + "/quenvox.socket";
      break;
    }
    qWarning("Quenvox: cannot open %s (%s)", lockPath.constData(), std::strerror(errno));
  }
  if (state_->lockFd < 0) {
    qWarning("Quenvox: no lock to take; starting without looking for a running player");
    return;
  }
  const std::optional<sockaddr_un> address = SocketAddress(state_->socketPath);
  const QDeadlineTimer deadline(kRaceMs);
  for (;;) {
    if (::flock(state_->lockFd, LOCK_EX | LOCK_NB) == 0) {
      state_->Bind(address);
      return;
    }
    if (errno != EWOULDBLOCK) {
      qWarning("Quenvox: cannot lock %s (%s); starting without looking for a running player",
               lockPath.constData(), std::strerror(errno));
      return;
    }
    if (!address) break;
    const Request request = AskToShow(*address, deadline);
    if (request == Request::Answered) break;
    if (request == Request::Unanswered || deadline.hasExpired()) {
      qWarning("Quenvox is already running but does not answer");
      break;
    }
    QThread::msleep(kRetryMs);
  }
  state_->first = false;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isFirst() const {
  return state_->first;
}

void SingleInstance::Listen() {
  if (state_->listenFd < 0 || state_->notifier) return;
  state_->notifier =
      new QSocketNotifier(state_->listenFd, QSocketNotifier::Read, QCoreApplication::instance());
  connect(state_->notifier.data(), &QSocketNotifier::activated, this, [this] {
    bool asked = false;
    int fd;
    while ((fd = ::accept4(state_->listenFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0 ||
           errno == ECONNABORTED || errno == EINTR) {
      if (fd >= 0) ::close(fd);
      asked = true;
    }
    // Out of descriptors: a request that cannot be taken would wake the loop again and again.
    if (errno != EAGAIN && errno != EWOULDBLOCK) state_->notifier->setEnabled(false);
    if (asked) Q_EMIT showRequested();
  });
}

}  // namespace quenvox
