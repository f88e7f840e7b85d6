#include "platform/window_hints.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace quenvox {
namespace {

// The X server connection, or null when the windows are not on X11 (offscreen).
xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != u"xcb") return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

// The frame extents are the window manager's word that it has framed a window (EWMH).
class FrameWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  FrameWatch(QObject* context, xcb_connection_t* connection,
             std::function<void(WId, QMargins)> framed)
      : QObject(context),
        connection_(connection),
        frameExtents_(Atom(connection, "_NET_FRAME_EXTENTS")),
        framed_(std::move(framed)) {
    qGuiApp->installNativeEventFilter(this);
  }
  ~FrameWatch() override { qGuiApp->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->atom != frameExtents_) return false;
    const WId window = change->window;
    // Read when the notice is handled: of several notices queued meanwhile, each sees the latest.
    QMetaObject::invokeMethod(
        this, [this, window] { framed_(window, AnnouncedMargins(window)); }, Qt::QueuedConnection);
    return false;
  }

 private:
  // Zero when the property is gone (the manager let go of the window).
  QMargins AnnouncedMargins(WId window) const {
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection_, 0, static_cast<xcb_window_t>(window), frameExtents_, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    QMargins margins;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4 * 4) {
      // Left, right, top, bottom.
      const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      margins = QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                         static_cast<int>(sides[1]), static_cast<int>(sides[3]));
    }
    free(reply);
    return margins;
  }

  xcb_connection_t* connection_;
  xcb_atom_t frameExtents_;
  std::function<void(WId, QMargins)> framed_;
};

}  // namespace

void OnWindowFramed(QObject* context, std::function<void(WId, QMargins)> framed) {
  if (xcb_connection_t* connection = X11Connection()) {
    new FrameWatch(context, connection, std::move(framed));
  }
}

// _NET_WM_STATE gains the skip states, which Qt keeps when it adds its own states at mapping, and
// the window manager is asked for them, which it heeds once it manages the window: a window hidden
// and shown again at once may be mapped anew before the manager has let go of it (and its state).
// Without X11 (offscreen) there is no taskbar to keep off.
void KeepOffTaskbar(QWindow& window) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skips[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                              Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  std::vector<xcb_atom_t> states;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    states.assign(atoms, atoms + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    free(reply);
  }
  for (const xcb_atom_t skip : skips) {
    if (std::find(states.begin(), states.end(), skip) == states.end()) states.push_back(skip);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(states.size()), states.data());

  constexpr uint32_t kAdd = 1;
  constexpr uint32_t kFromApplication = 1;
  xcb_client_message_event_t ask{};
  ask.response_type = XCB_CLIENT_MESSAGE;
  ask.format = 32;
  ask.window = id;
  ask.type = state;
  ask.data.data32[0] = kAdd;
  ask.data.data32[1] = skips[0];
  ask.data.data32[2] = skips[1];
  ask.data.data32[3] = kFromApplication;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ask));
  xcb_flush(connection);
}

}  // namespace quenvox
