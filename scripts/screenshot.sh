#!/usr/bin/env bash
# Builds the window, solves one equation in it on a virtual X server and saves
# a picture of the window to docs/window.png. Run it again after changing the
# window. BUILD_DIR selects the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${SCREENSHOT_INSIDE_XVFB:-}" != 1 ]]; then
  scripts/install-deps.sh
  build_dir=${BUILD_DIR:-build}
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build_dir" -j2 --target quelbrin
  mkdir -p docs
  export SCREENSHOT_INSIDE_XVFB=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" "$build_dir/app/quelbrin"
fi

program=$1
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 10 xdotool search --sync --onlyvisible --name "^Dorvath's Quelbrin\$" | head -n 1)
# No window manager runs here, so the window gets the keyboard by hand.
xdotool windowfocus --sync "$window"
# 2x^3 - 3x^2 - 3x + 2 = (x + 1)(x - 2)(2x - 1)
for number in 3 2 -3 -3 2; do
  xdotool type --delay 20 -- "$number"
  xdotool key Return
done
sleep 0.5  # let the window repaint after the last number
import -window "$window" docs/window.png
echo "wrote docs/window.png"
