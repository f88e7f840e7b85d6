#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quenvox {

// The sources (addresses) of the station or channel being played, tried in turn: when one fails
// to open, or fails while it plays, the next one starts, until every one has been tried since a
// source last played. Starting from the one after the current source, it wraps round, so a
// channel whose second source played and failed tries the third, then the first.
class SourceRotation {
 public:
  // Starts over with a station's addresses (in order); none has been tried.
  void Reset(QStringList addresses);
  void Clear() { Reset({}); }
  // The next source not tried since one last played, `startable` or not: those it refuses are
  // passed over (and count as tried). Makes it the current one. None when all have been tried.
  std::optional<QString> Next(const std::function<bool(const QString&)>& startable);
  // The current source plays: every other one may be tried again when it fails.
  void Playing();

  // 1-based; 0 before the first Next.
  int current() const { return current_ + 1; }
  int count() const { return static_cast<int>(addresses_.size()); }

 private:
  QStringList addresses_;
  QList<bool> tried_;
  int current_ = -1;
};

}  // namespace quenvox
