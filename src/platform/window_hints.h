#pragma once

#include <QtGui/qwindowdefs.h>
#include <QMargins>
#include <functional>

class QObject;
class QWindow;

namespace quenvox {

// Asks the window manager to give the window no entry of its own in the taskbar (and the pager).
// Call it as the window is shown, before it is mapped (the request rides on the window's state as
// it is mapped) and once more after (the manager is asked while it manages the window).
void KeepOffTaskbar(QWindow& window);

// Runs `framed` with the window's id and what its frame adds around it as the window manager says
// now (_NET_FRAME_EXTENTS), on the GUI thread after the event has been handled, each time the
// window manager frames one of the program's windows or changes a frame: from then on the frame's
// size and the client area's place in it are known. Qt learns a frame the manager changes only
// with the window's next configure event, which may come later or never. Where windows are framed
// as they are made (or by none), it never runs. `context` owns the watch.
void OnWindowFramed(QObject* context, std::function<void(WId, QMargins)> framed);

}  // namespace quenvox
