#include "ui/wayland_bell.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "xdg-system-bell-v1-client-protocol.h"

namespace quelbrin {
namespace {

void OnDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) {
  *static_cast<bool*>(data) = true;
}

// A write that the socket cannot take yet stays in libwayland's buffer and
// goes with the next flush; any other failure has broken the connection.
bool Flush(wl_display* display) { return wl_display_flush(display) >= 0 || errno == EAGAIN; }

}  // namespace

WaylandBell::WaylandBell(std::string display, std::chrono::milliseconds answer_timeout)
    : display_name_(std::move(display)), answer_timeout_(answer_timeout) {
  if (display_name_.empty()) {
    // Named outright, so that libwayland never takes a WAYLAND_SOCKET meant
    // for Qt's connection.
    const char* from_environment = std::getenv("WAYLAND_DISPLAY");
    display_name_ =
        from_environment != nullptr && *from_environment != '\0' ? from_environment : "wayland-0";
  }
}

WaylandBell::~WaylandBell() { Close(); }

bool WaylandBell::Ring() {
  if (state_ == State::kUnopened) Open();
  if (state_ != State::kReady) return false;
  // What the compositor has sent since (new globals, an error, the hang-up
  // of a compositor that has gone) is read first, so that its messages never
  // pile up unread and a dead connection is seen before the ring.
  if (!ReadWaitingEvents()) {
    Close();
    return false;
  }
  xdg_system_bell_v1_ring(bell_, nullptr);
  if (!Flush(display_) || wl_display_get_error(display_) != 0) {
    Close();
    return false;
  }
  return true;
}

void WaylandBell::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                           uint32_t /*version*/) {
  auto* self = static_cast<WaylandBell*>(data);
  if (self->bell_ == nullptr && std::strcmp(interface, xdg_system_bell_v1_interface.name) == 0)
    self->bell_ = static_cast<xdg_system_bell_v1*>(
        wl_registry_bind(registry, name, &xdg_system_bell_v1_interface, 1));
}

// A bell bound before its global goes away stays a valid object to ring.
void WaylandBell::OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

void WaylandBell::Open() {
  static constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};
  state_ = State::kUnavailable;
  display_ = wl_display_connect(display_name_.c_str());
  if (display_ == nullptr) return;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  if (!AwaitAnswer() || bell_ == nullptr) {
    Close();
    return;
  }
  state_ = State::kReady;
}

// wl_display_roundtrip with a bound: the compositor's answer to a sync
// request comes after the globals it announced to the new registry.
bool WaylandBell::AwaitAnswer() {
  static constexpr wl_callback_listener kDoneListener = {OnDone};
  bool answered = false;
  wl_callback* done = wl_display_sync(display_);
  wl_callback_add_listener(done, &kDoneListener, &answered);
  const auto deadline = std::chrono::steady_clock::now() + answer_timeout_;
  bool broken = false;
  while (!answered && !broken) {
    if (wl_display_prepare_read(display_) != 0) {
      broken = wl_display_dispatch_pending(display_) < 0;
      continue;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!Flush(display_) || left.count() <= 0) {
      wl_display_cancel_read(display_);
      break;
    }
    pollfd socket = {wl_display_get_fd(display_), POLLIN, 0};
    const int ready = poll(&socket, 1, static_cast<int>(left.count()));
    if (ready <= 0) {
      wl_display_cancel_read(display_);
      if (ready < 0 && errno == EINTR) continue;
      break;
    }
    broken = wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0;
  }
  wl_callback_destroy(done);
  return answered && !broken;
}

// Reads and handles whatever the socket holds now, without waiting. False
// when the connection has failed.
bool WaylandBell::ReadWaitingEvents() {
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) return false;
  pollfd socket = {wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&socket, 1, 0) > 0) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  return wl_display_dispatch_pending(display_) >= 0;
}

void WaylandBell::Close() {
  state_ = State::kUnavailable;
  if (bell_ != nullptr) xdg_system_bell_v1_destroy(bell_);
  bell_ = nullptr;
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  registry_ = nullptr;
  if (display_ != nullptr) wl_display_disconnect(display_);
  display_ = nullptr;
}

}  // namespace quelbrin
