#include "core/wait_bounds.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>

namespace quenvox {

// Read each time: a test may set the variable after the first bound was taken.
double TestTimeScale() {
  bool ok = false;
  const double scale = qgetenv("QUENVOX_TEST_TIME_SCALE").toDouble(&ok);
  return ok && scale > 0.0 && scale < 1.0 ? scale : 1.0;
}

int ScaledWaitBound(int bound) {
  const double scale = TestTimeScale();
  if (scale == 1.0 || bound <= 0) return bound;
  return std::max(1, qRound(bound * scale));
}

}  // namespace quenvox
