#pragma once

#include <QObject>
#include <QStandardPaths>
#include <memory>

namespace quenvox {

// One player per user session. The first start takes a lock in the session's runtime folder and
// listens there; a later start finds the lock taken, asks the running player to show its windows
// and ends. The system releases the lock of a process that dies, so a killed player never blocks
// the next start. Nothing here waits for the running player beyond a bounded instant (a start
// racing one that is just ending), and nothing loads Qt Network.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // Takes the lock in `folder`, or asks its holder to show its windows. A folder where no lock can
  // be taken never stops a start: this process then counts as the first.
  explicit SingleInstance(const QString& folder = SessionFolder());
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The user session's runtime folder: XDG_RUNTIME_DIR; without it, Qt's per-user fallback, of
  // which Qt warns.
  static QString SessionFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  }

  // This process holds the lock: it is the session's player.
  bool isFirst() const;
  // Starts answering later starts with showRequested (needs the application object).
  void Listen();

 Q_SIGNALS:
  // A later start asks the player to bring its windows to the front.
  void showRequested();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quenvox
