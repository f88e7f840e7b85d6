#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace quenvox {

// One player per user session. The first start takes a lock in a folder of the user's own and
// listens there; a later start finds the lock taken, hands the running player its items (files
// and addresses of its command line), asks it to show its windows and ends. The system releases the
// lock of a process that dies, so a killed player never blocks the next start. Nothing here waits
// for the running player beyond a bounded instant (a start racing one that is just ending, a player
// that does not answer), and nothing loads Qt Network.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // Takes the lock in the first of `folders` where a lock can be taken, or hands its holder
  // `items` and asks it to show its windows. Items are handed over as they are (relative paths
  // mean nothing to the running player), up to kMaxHandOverBytes in all; those that do not fit
  // are dropped. Without such a folder nothing stops a start: this process then counts as the
  // first. A folder is taken only when it is the user's own (created, mode 0700, when missing).
  explicit SingleInstance(const QStringList& folders = LockFolders(),
                          const QStringList& items = {});
  explicit SingleInstance(const QString& folder, const QStringList& items = {})
      : SingleInstance(QStringList{folder}, items) {}

  // The most a later start hands over, in UTF-8 bytes with one separator after each item.
  static constexpr qsizetype kMaxHandOverBytes = 64 * 1024;
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Where the lock is looked for. On Linux the folder "quenvox" in the user's cache folder
  // ($XDG_CACHE_HOME, else ~/.cache, which is created when missing), then "quenvox-<user id>" in
  // the system's temporary folder; on Windows the session's runtime folder.
  static QStringList LockFolders();

  // This process holds the lock: it is the session's player.
  bool isFirst() const;
  // Starts answering later starts with showRequested and itemsHandedOver (needs the application
  // object).
  void Listen();

 Q_SIGNALS:
  // A later start asks the player to bring its windows to the front.
  void showRequested();
  // A later start's items, to open as the player opens its own command line's; after
  // showRequested, only when there are any.
  void itemsHandedOver(const QStringList& items);

 private:
  void TakeRequest(int fd);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quenvox
