#!/usr/bin/env bash
# Runs a window test's executable on a real platform instead of Qt's
# offscreen one, for what differs there (a selection to paste, the
# platform's own clipboard): "x11" on a virtual X server without a window
# manager (xvfb-run, Qt's xcb plugin), "wayland" under a headless sway (Qt's
# Wayland plugin; see headless_sway.sh). Exits with the program's status.
#
# Usage: on_platform.sh x11|wayland PROGRAM [ARGUMENT...]
# Exits 77 (skipped) when the platform's tools are missing.
set -euo pipefail

usage="usage: on_platform.sh x11|wayland PROGRAM [ARGUMENT...]"
platform=${1:?$usage}
program=${2:?$usage}
shift 2

case $platform in
  x11) tools=(xvfb-run Xvfb xauth) ;;
  wayland) tools=(sway wtype) ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: '$tool' is not installed; scripts/install-deps.sh installs it."
    exit 77
  fi
done

if [[ $platform == x11 ]]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    env QT_QPA_PLATFORM=xcb "$program" "$@"
fi

. "$(dirname "$0")/headless_sway.sh"
runtime=
helpers=()
cleanup() {
  kill "${helpers[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  [[ -z "$runtime" ]] || rm -rf "$runtime"
}
trap cleanup EXIT
if ! start_headless_sway; then
  echo "FAILED: sway did not start" >&2
  [[ -f "$runtime/sway.log" ]] && tail -n 20 "$runtime/sway.log" >&2
  exit 1
fi
status=0
"$program" "$@" || status=$?
exit "$status"
