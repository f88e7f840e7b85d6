#include <windows.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QStandardPaths>
#include <QWinEventNotifier>
#include <string>

#include "platform/single_instance.h"

// The lock is a named mutex of the session's namespace ("Local\"): it exists while a process holds
// a handle to it, and the system closes the handles of a process that dies. A later start sets a
// named event that the running player waits on.

namespace quenvox {
namespace {

// One pair of names per folder, so that tests with folders of their own never meet.
std::wstring ObjectName(const QString& folder, const QString& kind) {
  const QByteArray hash =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return (QStringLiteral("Local\\Quenvox-") + QString::fromLatin1(hash) + u'-' + kind)
      .toStdWString();
}

}  // namespace

struct SingleInstance::State {
  ~State() {
    delete notifier.data();
    if (showEvent) CloseHandle(showEvent);
    if (mutex) CloseHandle(mutex);
  }

  HANDLE mutex = nullptr;
  HANDLE showEvent = nullptr;
  bool first = true;
  // A child of the application object, which may go first.
  QPointer<QWinEventNotifier> notifier;
};

QStringList SingleInstance::LockFolders() {
  return {QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)};
}

// The items of a later start are not handed over here yet: the event carries nothing.
SingleInstance::SingleInstance(const QStringList& folders, const QStringList& /*items*/)
    : state_(std::make_unique<State>()) {
  const QString folder = folders.value(0);
  state_->mutex = CreateMutexW(nullptr, FALSE, ObjectName(folder, QStringLiteral("lock")).c_str());
  const bool running = state_->mutex && GetLastError() == ERROR_ALREADY_EXISTS;
  state_->showEvent =
      CreateEventW(nullptr, FALSE, FALSE, ObjectName(folder, QStringLiteral("show")).c_str());
  if (!running) return;
  state_->first = false;
  if (state_->showEvent) SetEvent(state_->showEvent);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isFirst() const {
  return state_->first;
}

void SingleInstance::Listen() {
  if (!state_->first || !state_->showEvent || state_->notifier) return;
  state_->notifier = new QWinEventNotifier(state_->showEvent, QCoreApplication::instance());
  connect(state_->notifier.data(), &QWinEventNotifier::activated, this,
          &SingleInstance::showRequested);
}

}  // namespace quenvox
