#include "platform/window_hints.h"

namespace quenvox {

// An owned window has no taskbar button of its own on Windows.
void KeepOffTaskbar(QWindow&) {}

}  // namespace quenvox
