#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built vellmark with command lines it must refuse, on an X server
# of its own, and checks that each shows the "Fehler" window, ends with exit
# code 2 once that window is closed as by the user's close box, says why on
# standard error too, and writes nothing.
#   refused-start.sh VELLMARK CLOSE_WINDOW WORK
set -euo pipefail
program="$1"
close_window="$2"
work="$3"
fail() { echo "FEHLER: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/A" "$work/B" "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"

trap 'kill "${XVFB_PID:-}" 2>/dev/null; wait "${XVFB_PID:-}" 2>/dev/null || true' EXIT
source "$(dirname "$0")/../../../tools/xvfb-start.sh"
start_xvfb "$work" -nolisten tcp || fail "kein X-Server"
export QT_QPA_PLATFORM=xcb

# expect_refused NAME ARGUMENT...
expect_refused() {
  local name="$1" status=0 pid
  shift
  (cd "$work" && exec dbus-run-session -- "$program" "$@") >"$work/out" 2>"$work/err" &
  pid=$!
  close_when_shown "$pid" Fehler "$close_window" || fail "$name: $(cat "$work/err")"
  wait "$pid" || status=$?
  [ "$status" -eq 2 ] || fail "$name: Exit-Code $status statt 2"
  grep -q "vellmark: " "$work/err" || fail "$name: nichts auf der Standardfehlerausgabe"
}

expect_refused TwoFolders A B
expect_refused EmptyName ""
expect_refused MissingFolder gibt-es-nicht

written="$(find "$work" -name '*.ext' -print)"
[ -z "$written" ] || fail "ein abgelehnter Start schrieb $written"
