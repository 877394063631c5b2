#!/usr/bin/env bash
# Runs the real window executable under a headless Wayland compositor (sway
# with its headless backend, without Xwayland) through Qt's Wayland platform
# plugin, and drives it with a virtual keyboard (wtype), as smoke_xvfb.sh does
# on X11: the window's app_id is its desktop file's name; an equation typed
# straight after start-up, a refused degree's message box, Alt+C and the
# closing notice, after which the program must end with status 0; then a
# refused degree's box again and, while it is up, the compositor's close
# request to the window, which must bring the closing notice once the box is
# dismissed (Qt since 6.7 drops that request for a window a modal box blocks;
# there the box holds the window's input itself). sway offers no system bell, so the
# refusals' and the notice's beeps connect to it, find none and fall back to
# Qt's beep, which must change nothing else.
#
# Usage: smoke_wayland.sh PATH_TO_QUELBRIN APP_ID
# Exits 77 (skipped) when sway, swaymsg, wtype or jq is missing.
set -euo pipefail

usage="usage: smoke_wayland.sh PATH_TO_QUELBRIN APP_ID"
program=${1:?$usage}
app_id=${2:?$usage}

for tool in sway swaymsg wtype jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: '$tool' is not installed; scripts/install-deps.sh installs it (packages sway, wtype, jq)."
    exit 77
  fi
done

title="Dorvath's Quelbrin"
box_title=$(basename "$program")
box_title=${box_title%%.*}

. "$(dirname "$0")/headless_sway.sh"
runtime=
pid=
helpers=()
cleanup() {
  kill $pid "${helpers[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  [[ -z "$runtime" ]] || rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  [[ -f "$runtime/sway.log" ]] && tail -n 20 "$runtime/sway.log" >&2
  exit 1
}

start_headless_sway || fail "sway did not start"

# Runs its arguments every 50 ms until they succeed, for up to thirty seconds:
# under the sanitizers, with every allocation unwound in full, the window
# takes seconds to start on a loaded machine.
poll() {
  local deadline=$((SECONDS + 30))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
tree() { swaymsg -t get_tree -r; }
# Prints how many windows titled exactly $1 are open, and their ids.
count_windows() {
  tree | jq --arg name "$1" '[.. | objects | select(.name? == $name and .app_id?)] | length'
}
window_ids() {
  tree | jq --arg name "$1" '.. | objects | select(.name? == $name and .app_id?) | .id'
}
focused_name() { tree | jq -r '.. | objects | select(.focused? == true) | .name'; }
has_windows() { (($(count_windows "$1") >= $2)); }
has_no_window() { (($(count_windows "$1") == 0)); }
has_focus() { [[ $(focused_name) == "$1" ]]; }
# True when a window titled $1 is open whose id is not $2.
has_other_window() {
  tree | jq -e --arg name "$1" --argjson old "$2" \
    '[.. | objects | select(.name? == $name and .app_id? and .id != $old)] | length > 0' >/dev/null
}
wait_for_windows() { poll has_windows "$1" "$2" || fail "no $2 window(s) titled '$1' appeared"; }
wait_for_focus() { poll has_focus "$1" || fail "the window titled '$1' did not take the keyboard"; }
wait_for_no_window() { poll has_no_window "$1" || fail "the window titled '$1' did not close"; }
expect_clean_end() {
  local status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "the program did not end"
  wait "$pid" || status=$?
  pid=
  [[ "$status" == 0 ]] || fail "the program ended with status $status"
}
type_number() {
  wtype -d 20 -- "$1"
  wtype -k Return
}

"$program" &
pid=$!
wait_for_windows "$title" 1
wait_for_focus "$title"
shown_id=$(tree | jq -r --arg name "$title" '.. | objects | select(.name? == $name) | .app_id')
[[ "$shown_id" == "$app_id" ]] || fail "the window's app_id is '$shown_id', not '$app_id'"
echo "window is up, app_id $shown_id"

for number in 2 1 0 -1 1001; do type_number "$number"; done
# After the constant term 1001 is a degree, and refused.
wait_for_windows "$box_title" 1
wait_for_focus "$box_title"
wtype -k Escape
wait_for_no_window "$box_title"
wait_for_focus "$title"
wtype -M alt c -m alt
wait_for_windows "$box_title" 1
(($(count_windows "$title") == 1)) || fail "the window vanished before the notice was dismissed"
wait_for_focus "$box_title"
wtype -k Return
expect_clean_end
echo "PASSED: the program ended with status 0"

"$program" &
pid=$!
wait_for_windows "$title" 1
wait_for_focus "$title"
type_number 0
wait_for_windows "$box_title" 1
wait_for_focus "$box_title"
box=$(window_ids "$box_title")
swaymsg "[title=\"^$title\$\"] kill" >/dev/null || fail "could not send the close request"
sleep 0.5 # time for the program to take the request, and to drop it if it would
(($(count_windows "$title") == 1)) || fail "the window closed under its message box"
wtype -k Escape
# The closing notice is a box of its own, with the same title as the one
# dismissed.
poll has_other_window "$box_title" "$box" ||
  fail "no closing notice followed the close request made while a message box was up"
wait_for_focus "$box_title"
wtype -k Return
expect_clean_end
echo "PASSED: the close request made under a message box was honoured"
