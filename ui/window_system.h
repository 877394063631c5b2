#pragma once

namespace quelbrin {

// Sends every request still buffered for the window system, such as a new
// window title, without running the event loop. Does nothing on platforms
// other than X11.
void FlushWindowSystem();

}  // namespace quelbrin
