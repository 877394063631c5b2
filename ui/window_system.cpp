#include "ui/window_system.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <utility>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names, so Xlib.h is
// included here only, after every Qt header.
#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#endif

namespace quelbrin {

namespace {

#if QT_CONFIG(xcb)
Display* X11Display() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}
#endif

}  // namespace

void FlushWindowSystem() {
#if QT_CONFIG(xcb)
  // Qt writes _NET_WM_NAME through xcb and flushes it, but the legacy WM_NAME
  // goes through Xlib and waits in Xlib's own buffer.
  if (Display* display = X11Display()) XFlush(display);
#endif
}

WindowSystemWatcher::WindowSystemWatcher(const QWidget& window,
                                         std::function<void()> on_blocked_close,
                                         std::function<void()> on_destroyed)
    : window_(window),
      on_blocked_close_(std::move(on_blocked_close)),
      on_destroyed_(std::move(on_destroyed)) {
#if QT_CONFIG(xcb)
  if (Display* display = X11Display()) {
    // Looked up once; both exist already, since Qt asks for the request on
    // every window of its own.
    protocols_ = static_cast<std::uint32_t>(XInternAtom(display, "WM_PROTOCOLS", False));
    delete_window_ = static_cast<std::uint32_t>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
#endif
}

bool WindowSystemWatcher::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#if QT_CONFIG(xcb)
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Without a native window there is nothing to watch, and winId() would
  // make one.
  const QWindow* handle = window_.windowHandle();
  if (handle == nullptr || handle->handle() == nullptr) return false;
  // The high bit marks an event sent by another client, as window managers
  // send close requests.
  switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
      const auto* client = static_cast<const xcb_client_message_event_t*>(message);
      if (client->format != 32 || client->type != protocols_ ||
          client->data.data32[0] != delete_window_ || client->window != handle->winId())
        return false;
      // Qt drops the request when a modal window blocks this one.
      const QWindow* modal = QGuiApplication::modalWindow();
      if (modal != nullptr && modal != handle) on_blocked_close_();
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      // Qt destroys its own windows only after the widget, and this
      // watcher with it, is gone, or with a new id ready for the handle;
      // a destruction of the id the handle still holds came from outside.
      const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
      if (destroyed->window == handle->winId() && on_destroyed_) std::exchange(on_destroyed_, {})();
      break;
    }
    default:
      break;
  }
#else
  Q_UNUSED(type);
  Q_UNUSED(message);
#endif
  // Qt goes on with it as it would have.
  return false;
}

}  // namespace quelbrin
