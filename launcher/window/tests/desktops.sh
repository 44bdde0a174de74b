#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One sarnhold per desktop and settings folder, on two real X servers: a start
# on the other display, or with other settings, opens a window of its own; a
# start on the same display with the same settings ends at once and leaves
# the running window the only one there.
# desktops.sh SARNHOLD
set -u
sarnhold="$1"
work="$(mktemp -d)"
pids=()
servers=()
cleanup() {
  for pid in "${pids[@]}" "${servers[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FEHLER: $*" >&2; exit 1; }

source "$(dirname "$0")/../../../tools/xvfb-start.sh"
mkdir -p "$work/a" "$work/b" "$work/home" "$work/eins" "$work/zwei"
start_xvfb "$work/a" || exit 1
servers+=("$XVFB_PID")
display_a="$DISPLAY"
start_xvfb "$work/b" || exit 1
servers+=("$XVFB_PID")
display_b="$DISPLAY"
unset WAYLAND_DISPLAY
export HOME="$work/home" QT_QPA_PLATFORM=xcb

# windows DISPLAY: how many sarnhold windows that display shows.
windows() {
  DISPLAY="$1" xdotool search --onlyvisible --name '^Sarnhold$' 2>/dev/null | wc -l
}
# start NAME DISPLAY SETTINGS: a sarnhold in the background.
start() {
  DISPLAY="$2" XDG_CONFIG_HOME="$work/$3" "$sarnhold" >"$work/$1.log" 2>&1 &
  pids+=("$!")
}
# shows DISPLAY COUNT: waits up to 20 s until the display shows COUNT windows.
shows() {
  for _ in $(seq 1 200); do
    [ "$(windows "$1")" -eq "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
alive() { kill -0 "${pids[$1]}" 2>/dev/null; }

start erste "$display_a" eins
shows "$display_a" 1 || fail "das erste Fenster erscheint nicht"
start andere-anzeige "$display_b" eins
shows "$display_b" 1 || fail "auf der zweiten Anzeige erscheint kein Fenster: $(cat "$work/andere-anzeige.log")"
start andere-einstellungen "$display_a" zwei
shows "$display_a" 2 || fail "mit anderen Einstellungen erscheint kein zweites Fenster: $(cat "$work/andere-einstellungen.log")"
alive 0 && alive 1 && alive 2 || fail "ein sarnhold endete"

# The same display and settings: the running copy is asked and this one ends.
DISPLAY="$display_a" XDG_CONFIG_HOME="$work/eins" timeout 10 "$sarnhold" >"$work/gleich.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "der Start auf derselben Anzeige endet mit $status: $(cat "$work/gleich.log")"
sleep 0.5
[ "$(windows "$display_a")" -eq 2 ] || fail "$(windows "$display_a") Fenster auf der ersten Anzeige statt zwei"
[ "$(windows "$display_b")" -eq 1 ] || fail "$(windows "$display_b") Fenster auf der zweiten Anzeige statt einem"
# The screen number does not make another desktop.
DISPLAY="$display_b.0" XDG_CONFIG_HOME="$work/eins" timeout 10 "$sarnhold" >"$work/bildschirm.log" 2>&1 ||
  fail "der Start auf $display_b.0 endet nicht gleich: $(cat "$work/bildschirm.log")"
echo "Zwei Anzeigen, zwei Einstellungsordner: drei Fenster; derselbe Ort: keines mehr."
