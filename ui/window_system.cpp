#include "ui/window_system.h"

#include <QGuiApplication>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names, so Xlib.h is
// included here only, after every Qt header.
#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#endif

namespace quelbrin {

void FlushWindowSystem() {
#if QT_CONFIG(xcb)
  // Qt writes _NET_WM_NAME through xcb and flushes it, but the legacy WM_NAME
  // goes through Xlib and waits in Xlib's own buffer.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    if (Display* display = x11->display()) XFlush(display);
  }
#endif
}

}  // namespace quelbrin
