#include "playback/source_rotation.h"

#include <utility>

namespace quenvox {

void SourceRotation::Reset(QStringList addresses) {
  addresses_ = std::move(addresses);
  tried_ = QList<bool>(addresses_.size(), false);
  current_ = -1;
}

std::optional<QString> SourceRotation::Next(const std::function<bool(const QString&)>& startable) {
  const int n = count();
  for (int step = 1; step <= n; ++step) {
    const int index = (current_ + step) % n;
    if (tried_[index]) continue;
    tried_[index] = true;
    if (!startable(addresses_[index])) continue;
    current_ = index;
    return addresses_[index];
  }
  return std::nullopt;
}

void SourceRotation::Playing() {
  tried_.fill(false);
  if (current_ >= 0) tried_[current_] = true;
}

}  // namespace quenvox
