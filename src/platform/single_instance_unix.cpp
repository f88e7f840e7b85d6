#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/single_instance.h"

// The lock is a file locked with flock; the running player listens on a Unix-domain socket beside
// it, and a later start's connection is its request to show the windows (it carries nothing).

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

// Connects and hangs up: that is the request. A full queue means the player is busy with
// earlier requests, which show the same windows.
bool AskToShow(const sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const bool asked =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
      errno == EAGAIN;
  ::close(fd);
  return asked;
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
          "Quenvox: the runtime folder's path is too long for a socket; a second start "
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

SingleInstance::SingleInstance(const QString& folder) : state_(std::make_unique<State>()) {
  const QByteArray dir = QFile::encodeName(folder);
  const QByteArray lockPath = dir + "/quenvox.lock";
  state_->socketPath = dir + "/quenvox.socket";
  state_->lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (state_->lockFd < 0) {
    qWarning("Quenvox: cannot open %s (%s); starting without looking for a running player",
             lockPath.constData(), std::strerror(errno));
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
    if (!address || AskToShow(*address)) break;
    if (deadline.hasExpired()) {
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
