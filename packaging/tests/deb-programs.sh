#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks the package into a scratch folder and starts both programs from
# there: stripped binaries that answer on the command line, obey no test
# switch, and open their main window on an X server, closed through the window
# system as the user closes it (close_window, built beside this test).
#   deb-programs.sh DEB_DIR VERSION CLOSE_WINDOW
set -euo pipefail
deb="$(echo "$1"/*.deb)"
version="$2"
close_window="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FEHLER: $*" >&2; exit 1; }
dpkg-deb -x "$deb" "$scratch/root"
bin="$scratch/root/usr/bin"
# The programs must touch nothing of the user's.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
cd "$HOME"

for program in vellmark sarnhold; do
  kind="$(file -b "$bin/$program")"
  [[ "$kind" == *", stripped"* ]] || fail "$program ist nicht gestrippt: $kind"
  # No window system at all: --version and --help must not need one.
  quiet=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/$program")
  [ "$("${quiet[@]}" --version)" = "$program $version" ] || fail "$program --version"
  "${quiet[@]}" --help | grep -q "^Aufruf: $program " || fail "$program --help"
  status=0
  "$bin/$program" --unbekannt >/dev/null 2>"$scratch/err" || status=$?
  [ $status -eq 2 ] || fail "$program --unbekannt endet mit $status statt 2"
  grep -q "unbekannte Option" "$scratch/err" || fail "$program --unbekannt: $(cat "$scratch/err")"
done

# The release programs obey no environment variable of ours: nothing a test
# needs may change how they run.
for program in vellmark sarnhold; do
  switches="$( (grep -aoE 'KELVORAN_[A-Z_]+' "$bin/$program" || true) | sort -u | tr '\n' ' ')"
  [ -z "$switches" ] || fail "$program liest Testschalter: $switches"
done

# One real start each on an X server of its own: the program shows its main
# window, which is then closed as by the user's close box, and the program
# ends by itself with 0.
trap 'kill "${XVFB_PID:-}" 2>/dev/null; wait "${XVFB_PID:-}" 2>/dev/null; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../../tools/xvfb-start.sh"
start_xvfb "$scratch" -nolisten tcp || fail "kein X-Server"
export QT_QPA_PLATFORM=xcb

start() {
  local program="$1" title="$2" status=0
  # A session bus of its own, as a desktop session has one: without it D-Bus
  # would start one through the X server and keep its address in ~/.dbus.
  dbus-run-session -- "$bin/$program" >"$scratch/out" 2>&1 &
  local pid=$!
  close_when_shown "$pid" "$title" "$close_window" || fail "$program: $(cat "$scratch/out")"
  wait "$pid" || status=$?
  [ $status -eq 0 ] || fail "$program endet mit $status: $(cat "$scratch/out")"
}
start vellmark "Vellmark v 1.4"
start sarnhold "Sarnhold"
[ -z "$(ls -A "$HOME")" ] || fail "Dateien im Arbeitsordner: $(ls -A "$HOME")"
echo "Programme aus dem Paket gestartet"
