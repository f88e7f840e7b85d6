#include "platform/quit_signals.h"

namespace quenvox {

// Windows ends a GUI program through its windows (the session's end closes them).
void OnQuitRequest(QObject*, std::function<void()>) {}

}  // namespace quenvox
