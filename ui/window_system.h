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

// While it lives, calls `on_request` for every close request that the X11
// window manager sends to `window` (WM_DELETE_WINDOW, as for a click on its
// close box) while a modal window blocks it. Qt drops such a request before
// it becomes a close event; the window keeps it for after the modal window
// instead. Requests to a window no modal window blocks reach it as close
// events and are left to Qt. Does nothing on platforms other than X11.
class BlockedCloseWatcher : public QAbstractNativeEventFilter {
 public:
  BlockedCloseWatcher(const QWidget& window, std::function<void()> on_request);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  const QWidget& window_;
  std::function<void()> on_request_;
  // The atoms of the request, 0 where there is no X11 display.
  std::uint32_t protocols_ = 0;
  std::uint32_t delete_window_ = 0;
};

}  // namespace quelbrin
