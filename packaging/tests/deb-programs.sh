#!/usr/bin/env bash
# Unpacks the package into a scratch folder and starts both programs from
# there on the offscreen platform: stripped binaries that answer on the
# command line and open their main window.
#   deb-programs.sh DEB_DIR VERSION
set -euo pipefail
deb="$(echo "$1"/*.deb)"
version="$2"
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

# One real start each: the program shows its main window, which is then
# closed as by the user, and the program ends by itself with 0.
start() {
  local program="$1" title="$2" status=0
  KELVORAN_CLOSE_WHEN_SHOWN="$title" timeout 60 "$bin/$program" >"$scratch/out" 2>&1 || status=$?
  [ $status -eq 0 ] || fail "$program endet mit $status: $(cat "$scratch/out")"
  grep -qx "Fenster gezeigt: $title" "$scratch/out" || fail "$program zeigt \"$title\" nicht: $(cat "$scratch/out")"
}
start vellmark "Vellmark v 1.4"
start sarnhold "Sarnhold"
[ -z "$(ls -A "$HOME")" ] || fail "Dateien im Arbeitsordner: $(ls -A "$HOME")"
echo "Programme aus dem Paket gestartet"
