#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct xdg_system_bell_v1;

namespace quelbrin {

// Rings the Wayland compositor's system bell (the xdg_system_bell_v1 global,
// which GNOME's mutter and KDE's KWin offer and which they turn into the
// desktop's bell sound), on a connection of its own: Qt keeps its
// wl_display behind a private interface before Qt 6.5, and a ring names no
// surface, so it needs nothing from Qt's connection. Qt itself ignores a
// beep on Wayland.
//
// The connection is made at the first Ring, with one round trip to learn the
// compositor's globals, which waits at most kAnswerTimeout: a compositor that
// does not answer must not hold up the window. A compositor that cannot be
// reached, does not answer in time or offers no bell, and a connection that
// fails later (the compositor gone, a protocol error), leave the bell
// unavailable for good, and every Ring from then on returns false at once;
// the caller then beeps some other way. Not thread-safe: one thread rings.
class WaylandBell {
 public:
  static constexpr std::chrono::milliseconds kAnswerTimeout{100};

  // display: the compositor's socket as libwayland names it (a name in
  // XDG_RUNTIME_DIR or an absolute path); empty means WAYLAND_DISPLAY's
  // value, and wayland-0 when that is unset, as Qt's own connection has it.
  // answer_timeout bounds the first Ring's wait for the compositor.
  explicit WaylandBell(std::string display = {},
                       std::chrono::milliseconds answer_timeout = kAnswerTimeout);
  ~WaylandBell();
  WaylandBell(const WaylandBell&) = delete;
  WaylandBell& operator=(const WaylandBell&) = delete;

  // Asks the compositor to ring its bell, connecting on the first call.
  // True when the request has been handed to the compositor's connection.
  bool Ring();

 private:
  enum class State { kUnopened, kReady, kUnavailable };

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);

  void Open();
  bool AwaitAnswer();
  bool ReadWaitingEvents();
  void Close();

  std::string display_name_;
  std::chrono::milliseconds answer_timeout_;
  State state_ = State::kUnopened;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  xdg_system_bell_v1* bell_ = nullptr;
};

}  // namespace quelbrin
