#include "ui/bell.h"

#include <QApplication>

#include "ui/wayland_bell.h"

namespace quelbrin {

void RingBell() {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // Connects at the first beep, not before; destroyed at exit, which
    // closes the connection.
    static WaylandBell bell;
    if (bell.Ring()) return;
  }
  QApplication::beep();
}

}  // namespace quelbrin
