#include "platform/window_hints.h"

namespace quenvox {

// An owned window has no taskbar button of its own on Windows.
void KeepOffTaskbar(QWindow&) {}

// Windows frames a window as it makes it.
void OnWindowFramed(QObject*, std::function<void(WId, QMargins)>) {}

}  // namespace quenvox
