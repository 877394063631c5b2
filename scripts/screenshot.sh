#!/usr/bin/env bash
# Builds the window, solves one equation in it on a virtual X server and saves
# a picture of the window to docs/window.png, or to the file given. Run it
# again after changing the window. The build is the preset default
# (CMakePresets.json); BUILD_DIR selects another build directory for it
# (default: build); JOBS the number of build jobs (scripts/jobs.sh). The
# environment reaches the program, so that
#   QT_QPA_PLATFORMTHEME=gtk3 scripts/screenshot.sh /tmp/window-gtk3.png
# shows the window under the GTK 3 theme.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${SCREENSHOT_INSIDE_XVFB:-}" != 1 ]]; then
  . scripts/jobs.sh
  scripts/install-deps.sh
  build_dir=${BUILD_DIR:-build}
  cmake --preset default -B "$build_dir"
  cmake --build "$build_dir" -j"$JOBS" --target quelbrin
  output=${1:-docs/window.png}
  mkdir -p "$(dirname "$output")"
  export SCREENSHOT_INSIDE_XVFB=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    bash "$0" "$build_dir/app/quelbrin" "$output"
fi

program=$1
output=$2
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 10 xdotool search --sync --onlyvisible --name "^Dorvath's Quelbrin\$" | head -n 1)
# No window manager runs here; the window takes the keyboard itself.
# 2x^3 - 3x^2 - 3x + 2 = (x + 1)(x - 2)(2x - 1)
for number in 3 2 -3 -3 2; do
  xdotool type --delay 20 -- "$number"
  xdotool key Return
done
sleep 0.5  # let the window repaint after the last number
import -window "$window" "$output"
echo "wrote $output"
