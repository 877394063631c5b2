#!/usr/bin/env bash
# Runs the real window executable on a virtual X server without a window
# manager and drives it with real key events: one whole equation typed
# straight after start-up, which only works when the window takes the
# keyboard itself, a refused degree that proves the equation was finished,
# then Alt+C and the closing notice. Passes when the program ends with status
# 0 once the notice is dismissed. Then, with SEND_CLOSE_REQUEST given, a
# second run: a refused degree's message box, and while it is up the window
# manager's close request to the window, which Qt itself would drop; once the
# box is dismissed the closing notice must follow. Last, the window destroyed
# by another client (xdotool windowclose), once at rest and once under a
# message box: the program must end by itself, with status 0. With
# DESKTOP_FILE given, the first window's X11 class must be the desktop file's
# StartupWMClass, by which docks match the window to its launcher. With
# X11_PROBE given, the clipboard: an owner that never answers (the paste ends
# with a bell, and Alt+C during the wait brings the closing notice at once),
# then a text of twenty megabytes, which the owner sends in pieces.
#
# Usage: smoke_xvfb.sh PATH_TO_QUELBRIN [SEND_CLOSE_REQUEST [DESKTOP_FILE [X11_PROBE]]]
# Exits 77 (skipped) when xvfb-run, Xvfb, xauth or xdotool is missing.
set -euo pipefail

usage="usage: smoke_xvfb.sh PATH_TO_QUELBRIN [SEND_CLOSE_REQUEST [DESKTOP_FILE [X11_PROBE]]]"
program=${1:?$usage}
send_close=${2:-}
desktop_file=${3:-}
probe=${4:-}

if [[ "${SMOKE_INSIDE_XVFB:-}" != 1 ]]; then
  for tool in xvfb-run Xvfb xauth xdotool xprop; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: '$tool' is not installed; scripts/install-deps.sh installs it (packages xvfb, xauth, xdotool, x11-utils)."
      exit 77
    fi
  done
  export SMOKE_INSIDE_XVFB=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$program" "$send_close" "$desktop_file" "$probe"
fi

export QT_QPA_PLATFORM=xcb
title="Dorvath's Quelbrin"
# Message boxes are titled with the program's file name.
box_title=$(basename "$program")
box_title=${box_title%%.*}

helpers=()
fail() {
  echo "FAILED: $*" >&2
  kill "$pid" "${helpers[@]}" 2>/dev/null || true
  exit 1
}

# Starts the probe with the arguments given, its output in file $probe_out,
# and waits up to ten seconds for it to be ready; its id goes to helpers.
probe_out=
start_probe() {
  probe_out=$(mktemp)
  "$probe" "$@" >"$probe_out" &
  helpers+=($!)
  timeout 10 bash -c "until grep -qx ready '$probe_out'; do sleep 0.05; done" || fail "x11_probe $1 did not start"
}

# Waits up to $2 seconds for the bell count in file $1 to reach $3.
wait_for_bells() {
  timeout "$2" bash -c "until (( \$(grep -cx bell '$1') >= $3 )); do sleep 0.05; done"
}

# Prints the id of the one visible window whose name is exactly $1, waiting up
# to $2 seconds (ten when not given) for it.
wait_for_window() {
  local id="" deadline=$((SECONDS + ${2:-10}))
  # A search fails outright when a window is destroyed while it walks the
  # tree (a probe just killed, say), so it is asked again until the time is up.
  while [[ -z "$id" ]] && ((SECONDS < deadline)); do
    id=$(timeout 2 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [[ -n "$id" ]] || sleep 0.05
  done
  [[ -n "$id" ]] || fail "no window titled '$1' appeared"
  echo "$id"
}

# There is no window manager to hand out the focus, so each window must take
# the keyboard itself: waits up to ten seconds for window $1 to hold it.
wait_for_focus() {
  timeout 10 bash -c "until xdotool getwindowfocus 2>/dev/null | grep -qx '$1'; do sleep 0.05; done" ||
    fail "window $1 did not take the keyboard"
}

# With the pointer over the bare root window, X sends keys to the window
# that holds the input focus, and to none when no window took it.
xdotool mousemove 0 0
"$program" &
pid=$!

main=$(wait_for_window "$title")
echo "window $main is up"
if [[ -n "$desktop_file" ]]; then
  # WM_CLASS(STRING) = "instance", "class"
  class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
  wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
  [[ -n "$class" && "$class" == "$wanted" ]] ||
    fail "the window's class '$class' is not the desktop file's StartupWMClass '$wanted'"
  echo "window class $class, as in the desktop file"
fi
# Keys typed before the window is mapped would go nowhere for any program.
wait_for_focus "$main"

for number in 2 1 0 -1; do
  xdotool type --delay 20 -- "$number"
  xdotool key Return
done

# After the constant term the window asks for a degree again, so 1001 is
# refused (at any coefficient step it would be accepted without a word).
xdotool type --delay 20 -- 1001
xdotool key Return
box=$(wait_for_window "$box_title")
echo "refused degree reported in window $box"
wait_for_focus "$box"
xdotool key Escape
timeout 10 bash -c "while xdotool search --onlyvisible --name '^$box_title\$' >/dev/null 2>&1; do sleep 0.1; done" ||
  fail "the message box did not close on Escape"

wait_for_focus "$main"
xdotool key alt+c
notice=$(wait_for_window "$box_title")
echo "closing notice in window $notice"
xdotool search --onlyvisible --name "^$title\$" >/dev/null || fail "the window vanished before the notice was dismissed"
wait_for_focus "$notice"
xdotool key Return

# Waits for the program to end and checks that it ended with status 0.
expect_clean_end() {
  local status=0
  timeout 20 tail --pid="$pid" -f /dev/null || fail "the program did not end"
  wait "$pid" || status=$?
  [[ "$status" == 0 ]] || fail "the program ended with status $status"
}
# Starts the program and waits until its window, $main, takes the keyboard.
start_window() {
  "$program" &
  pid=$!
  main=$(wait_for_window "$title")
  wait_for_focus "$main"
}
# Alt+C, then Enter on the closing notice; the program must end with status 0.
close_with_notice() {
  xdotool key alt+c
  notice=$(wait_for_window "$box_title")
  wait_for_focus "$notice"
  xdotool key Return
  expect_clean_end
}
expect_clean_end
echo "PASSED: the program ended with status 0"

# The window destroyed from outside, with no message box up ("rest") or
# under the refused degree's box ("box").
for when in rest box; do
  start_window
  if [[ "$when" == box ]]; then
    xdotool type --delay 20 -- 0
    xdotool key Return
    box=$(wait_for_window "$box_title")
    wait_for_focus "$box"
  fi
  xdotool windowclose "$main" || fail "could not destroy the window"
  expect_clean_end
  echo "PASSED: the program ended once its window was destroyed ($when)"
done

if [[ -n "$probe" ]]; then
  start_probe bells
  bells=$probe_out
  start_probe hang-clipboard
  # The whole equation's paste, the cells' one and the context menu (which
  # asks the clipboard whether to grey its Paste out).
  for keys in ctrl+shift+v ctrl+v Menu; do
    for step in bell close; do
      start_window
      rung=$(grep -cx bell "$bells" || true)
      xdotool key "$keys"
      if [[ "$step" == bell ]]; then
        # The owner gets about a second; Qt alone would wait for 15.
        wait_for_bells "$bells" 5 $((rung + 1)) ||
          fail "no bell while the clipboard's owner kept silent ($keys)"
        echo "PASSED: a paste from a silent clipboard owner ended with a bell ($keys)"
      fi
      close_with_notice
    done
    echo "PASSED: the window closed while the clipboard's owner kept silent ($keys)"
  done

  # Keys typed while the cells' text is on its way follow it: the 1 pasted
  # and 001 typed make the degree 1001, which is refused; the other way
  # round the field would hold 0011, an accepted degree.
  text=$(mktemp)
  printf 1 >"$text"
  start_probe serve-clipboard-slowly "$text"
  start_window
  xdotool key ctrl+v
  xdotool type --delay 20 -- 001
  xdotool key Return
  box=$(wait_for_window "$box_title")
  wait_for_focus "$box"
  xdotool key Return
  wait_for_focus "$main"
  close_with_notice
  rm -f "$text"
  echo "PASSED: keys typed while a slow owner answered followed its text"

  # Twenty megabytes of blanks, more than one X request holds, so that the
  # owner sends them in pieces: the equation 1 1 1 before them and the
  # refused degree 0 after them show that the whole text arrived.
  text=$(mktemp)
  { printf '1 1 1'; head -c 20000000 /dev/zero | tr '\0' ' '; printf ' 0'; } >"$text"
  start_probe serve-clipboard "$text"
  start_window
  xdotool key ctrl+shift+v
  # The sanitizers make reading the text take many seconds.
  box=$(wait_for_window "$box_title" 120)
  wait_for_focus "$box"
  xdotool key Escape
  wait_for_focus "$main"
  close_with_notice
  echo "PASSED: a clipboard text of twenty megabytes arrived whole"
  kill "${helpers[@]}" 2>/dev/null || true
  helpers=()
fi

[[ -n "$send_close" ]] || exit 0
start_window
xdotool type --delay 20 -- 0
xdotool key Return
box=$(wait_for_window "$box_title")
wait_for_focus "$box"
"$send_close" "$main" || fail "could not send the close request"
sleep 0.5  # time for the program to take the request, and to drop it if it would
xdotool search --onlyvisible --name "^$title\$" >/dev/null || fail "the window closed under its message box"
xdotool key Escape
# The notice is a box of its own, with the same title as the one dismissed.
notice=$(timeout 10 bash -c "until id=\$(xdotool search --onlyvisible --name '^$box_title\$' 2>/dev/null | grep -vx '$box' | head -n 1); [[ -n \$id ]]; do sleep 0.1; done; echo \$id") ||
  fail "no closing notice followed the close request made while a message box was up"
echo "closing notice in window $notice after the close request made under the box"
wait_for_focus "$notice"
xdotool key Return
expect_clean_end
echo "PASSED: the close request made under a message box was honoured"
