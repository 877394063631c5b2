#pragma once

namespace quelbrin {

// The window's beep. On Wayland, where Qt's own beep does nothing, it rings
// the compositor's system bell (WaylandBell) when the compositor offers one,
// and beeps through Qt when it does not; elsewhere it is Qt's beep, on X11
// the X server's bell. Call from the GUI thread, with the application up.
void RingBell();

}  // namespace quelbrin
