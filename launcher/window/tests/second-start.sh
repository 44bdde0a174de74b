#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start of sarnhold on a real X server: it ends at once, the first
# window stays the only one and comes to the front over another program's.
# second-start.sh SARNHOLD
set -u
sarnhold="$1"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FEHLER: $*" >&2; exit 1; }

source "$(dirname "$0")/../../../tools/xvfb-start.sh"
start_xvfb "$work" || exit 1
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME"

# The visible windows, top first (as xwininfo lists them).
visible_stack() {
  local visible
  visible="$(xdotool search --onlyvisible --name . 2>/dev/null | sort -u)"
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
    grep -qx "$((id))" <<<"$visible" && echo "$((id))"
  done
}

"$sarnhold" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
sarnhold_window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Sarnhold$' | head -n 1)"
[ -n "$sarnhold_window" ] || fail "das erste Fenster erscheint nicht"

xlogo -geometry 1000x700+0+0 &
pids+=("$!")
logo_window="$(timeout 20 xdotool search --sync --onlyvisible --class xlogo | head -n 1)"
[ -n "$logo_window" ] || fail "xlogo erscheint nicht"
for _ in $(seq 1 50); do
  [ "$(visible_stack | head -n 1)" = "$logo_window" ] && break
  sleep 0.1
done
[ "$(visible_stack | head -n 1)" = "$logo_window" ] || fail "xlogo liegt nicht oben"

start=$(date +%s%N)
timeout 10 "$sarnhold" >"$work/second.log" 2>&1
status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -eq 0 ] || fail "der zweite Start endet mit $status: $(cat "$work/second.log")"
[ "$took" -lt 3000 ] || fail "der zweite Start brauchte $took ms"
kill -0 "$first" 2>/dev/null || fail "das erste sarnhold lebt nicht mehr"

for _ in $(seq 1 50); do
  [ "$(visible_stack | head -n 1)" = "$sarnhold_window" ] && break
  sleep 0.1
done
[ "$(visible_stack | head -n 1)" = "$sarnhold_window" ] || fail "das Fenster kam nicht nach vorn"
count="$(xdotool search --onlyvisible --name '^Sarnhold$' | wc -l)"
[ "$count" -eq 1 ] || fail "$count Sarnhold-Fenster statt einem"
echo "Zweiter Start nach $took ms beendet; ein Fenster, vorn."
