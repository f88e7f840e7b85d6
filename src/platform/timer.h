#pragma once

#include <QTimer>

namespace quenvox {

// 0 or less stops the timer; any other interval is set and the timer (re)started.
inline void SetTimerInterval(QTimer& timer, int ms) {
  if (ms <= 0) {
    timer.stop();
  } else {
    timer.start(ms);
  }
}

}  // namespace quenvox
