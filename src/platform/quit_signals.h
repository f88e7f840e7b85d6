#pragma once

#include <functional>

class QObject;

namespace quenvox {

// Runs `quit` on the GUI thread when the system asks the program to end (on Linux SIGTERM at
// logout or shutdown, SIGINT, SIGHUP), so it can save what it keeps before it goes. Once per
// process; `context` owns the watch.
void OnQuitRequest(QObject* context, std::function<void()> quit);

}  // namespace quenvox
