#pragma once

class QWindow;

namespace quenvox {

// Asks the window manager to give the window no entry of its own in the taskbar (and the pager).
// Call it while the window is created but not yet shown: the request rides on the window's state
// as it is mapped.
void KeepOffTaskbar(QWindow& window);

}  // namespace quenvox
