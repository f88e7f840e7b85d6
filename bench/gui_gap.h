#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace quenvox::bench {

// The longest time the GUI thread goes without running a timer due every millisecond, from
// construction on: how long input would have waited. Milliseconds.
class GuiThreadGap {
 public:
  GuiThreadGap() {
    QObject::connect(&tick_, &QTimer::timeout,
                     [this] { longest_ = std::max(longest_, sinceTick_.restart()); });
    sinceTick_.start();
    tick_.start(1);
  }

  // The gap still open counts too (one that ends with the work measured).
  qint64 longestMs() const { return std::max(longest_, sinceTick_.elapsed()); }

 private:
  QTimer tick_;
  QElapsedTimer sinceTick_;
  qint64 longest_ = 0;
};

}  // namespace quenvox::bench
