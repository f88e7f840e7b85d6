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
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/single_instance.h"

// The lock is a file locked with flock; the running player listens on a Unix-domain socket beside
// it. A later start connects, sends its items (UTF-8, each followed by a zero byte; nothing when it
// has none), and ends its side of the connection; the player reads them and hangs up, which is its
// answer, and then shows its windows and opens the items.

namespace quenvox {
namespace {

// A start that finds the lock taken while nobody listens (the holder is just starting or just
// ending) tries again, this long at most.
constexpr int kRaceMs = 3000;
constexpr unsigned long kRetryMs = 20;
// The player waits this long for a later start's items, from its connection on.
constexpr int kReadMs = 2000;

std::optional<sockaddr_un> SocketAddress(const QByteArray& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= qsizetype(sizeof(address.sun_path))) return std::nullopt;
  std::memcpy(address.sun_path, path.constData(), path.size());
  return address;
}

QByteArray HandOverBytes(const QStringList& items) {
  QByteArray bytes;
  for (const QString& item : items) {
    const QByteArray utf8 = item.toUtf8();
    if (utf8.isEmpty() || utf8.contains('\0') ||
        bytes.size() + utf8.size() + 1 > SingleInstance::kMaxHandOverBytes) {
      continue;
    }
    bytes += utf8;
    bytes += '\0';
  }
  return bytes;
}

QStringList HandedOverItems(const QByteArray& bytes) {
  QStringList items;
  for (const QByteArray& item : bytes.split('\0')) {
    if (!item.isEmpty()) items.append(QString::fromUtf8(item));
  }
  return items;
}

// Waits until `deadline` for `events` on the socket; whether they came.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  pollfd wait = {fd, events, 0};
  int ready;
  do {
    ready = ::poll(&wait, 1, static_cast<int>(deadline.remainingTime()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// What became of a request to show the windows.
enum class Request { Answered, NobodyListens, Unanswered };

// Connects, sends the items and waits until `deadline` for the player to hang up, which is its
// answer. A full queue is a player that takes no requests.
Request HandOver(const sockaddr_un& address, const QByteArray& items,
                 const QDeadlineTimer& deadline) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Request::NobodyListens;
  Request request = Request::Unanswered;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    qsizetype sent = 0;
    while (sent < items.size()) {
      const ssize_t n = ::send(fd, items.constData() + sent, items.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += n;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, deadline)) {
        continue;
      } else {
        break;  // the player went away, or takes no more: its hang-up answers below
      }
    }
    ::shutdown(fd, SHUT_WR);
    if (WaitFor(fd, POLLIN, deadline)) request = Request::Answered;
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

SingleInstance::SingleInstance(const QStringList& folders, const QStringList& items)
    : state_(std::make_unique<State>()) {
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
  const QByteArray handOver = HandOverBytes(items);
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
    const Request request = HandOver(*address, handOver, deadline);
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
    int fd;
    while ((fd = ::accept4(state_->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >=
               0 ||
           errno == ECONNABORTED || errno == EINTR) {
      if (fd >= 0) TakeRequest(fd);
    }
    // Out of descriptors: a request that cannot be taken would wake the loop again and again.
    if (errno != EAGAIN && errno != EWOULDBLOCK) state_->notifier->setEnabled(false);
  });
}

// Reads a later start's items as they arrive, until it ends its side (or kReadMs passed, or it
// sent more than a start hands over: its items are then dropped), and hangs up.
void SingleInstance::TakeRequest(int fd) {
  auto* caller = new QSocketNotifier(fd, QSocketNotifier::Read, state_->notifier);
  auto received = std::make_shared<QByteArray>();
  auto finish = [this, caller, fd, received] {
    if (!caller->isEnabled()) return;
    caller->setEnabled(false);
    caller->deleteLater();
    ::close(fd);
    const QStringList items = HandedOverItems(*received);
    Q_EMIT showRequested();
    if (!items.isEmpty()) Q_EMIT itemsHandedOver(items);
  };
  connect(caller, &QSocketNotifier::activated, this, [fd, received, finish] {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        received->append(buffer, n);
        if (received->size() <= kMaxHandOverBytes) continue;
        received->clear();
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
      }
      finish();
      return;
    }
  });
  QTimer::singleShot(kReadMs, caller, finish);
}

}  // namespace quenvox
