#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdint>
#include <functional>

class QWidget;

namespace quelbrin {

// Sends every request still buffered for the window system, such as a new
// window title, without running the event loop. Does nothing on platforms
// other than X11.
void FlushWindowSystem();

// While it lives, watches what the X11 server says about `window` that Qt
// itself drops or ignores:
// - a close request from the window manager (WM_DELETE_WINDOW, as for a
//   click on its close box) while a modal window blocks `window`: Qt drops it
//   before it becomes a close event, and `on_blocked_close` keeps it for after
//   the modal window instead. Requests to a window no modal window blocks
//   reach it as close events and are left to Qt;
// - the destruction of the window by another client (a window manager that
//   crashed, xkill-like tools): Qt goes on without a window for ever, and
//   `on_destroyed` is called instead, once.
// Does nothing on platforms other than X11.
class WindowSystemWatcher : public QAbstractNativeEventFilter {
 public:
  WindowSystemWatcher(const QWidget& window, std::function<void()> on_blocked_close,
                      std::function<void()> on_destroyed);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  const QWidget& window_;
  std::function<void()> on_blocked_close_;
  std::function<void()> on_destroyed_;
  // The atoms of the request, 0 where there is no X11 display.
  std::uint32_t protocols_ = 0;
  std::uint32_t delete_window_ = 0;
};

}  // namespace quelbrin
