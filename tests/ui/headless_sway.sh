# shellcheck shell=bash
# Sourced by the tests that run under Wayland (smoke_wayland.sh,
# on_platform.sh): start_headless_sway starts sway with its headless backend,
# without Xwayland, and a virtual keyboard on its seat, and points this
# shell's clients at it (WAYLAND_DISPLAY, SWAYSOCK, XDG_RUNTIME_DIR,
# QT_QPA_PLATFORM=wayland; DISPLAY unset). The compositor's folder is
# $runtime, with sway's log in $runtime/sway.log; the process ids of sway and
# of the keyboard are added to the array helpers. The caller kills those and
# removes the folder. Returns 1 when sway did not start.
#
# Usage: . headless_sway.sh; start_headless_sway

start_headless_sway() {
  runtime=$(mktemp -d)
  # sway refuses to run as root; it then runs as nobody, in a runtime folder
  # of that user's, whose sockets root can still reach.
  local run_as=()
  if [[ $(id -u) == 0 ]]; then
    chown nobody "$runtime"
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  chmod 700 "$runtime"
  # Key repeat is the client's own on Wayland: a client slowed down by the
  # machine's load (or a sanitizer) would repeat a key whose release it has
  # not read yet, so repeat is off.
  printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1024x768' \
    'input type:keyboard repeat_rate 0' >"$runtime/config"
  chmod 644 "$runtime/config"
  "${run_as[@]}" env XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$runtime/config" >"$runtime/sway.log" 2>&1 &
  helpers+=($!)
  timeout 10 bash -c "until ls '$runtime'/sway-ipc.*.sock '$runtime'/wayland-? >/dev/null 2>&1; do sleep 0.05; done" ||
    return 1
  # The clients reach the compositor by the socket's full path and keep a
  # runtime folder of their own user's.
  WAYLAND_DISPLAY=$(ls "$runtime"/wayland-? | head -n 1)
  SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock | head -n 1)
  mkdir -m 700 "$runtime/client"
  [[ -z "${run_as[*]}" ]] || chown root "$runtime/client"
  export XDG_RUNTIME_DIR=$runtime/client WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM=wayland
  unset DISPLAY

  # Without input devices the seat has no keyboard, and a client binds none
  # (nor is its window activated); this virtual keyboard stays for the whole
  # run, and each wtype of a test types through a keyboard of its own on the
  # same seat.
  wtype -s 3600000 &
  helpers+=($!)
}
