#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package into a root that holds nothing but its hard
# dependencies (Depends and Pre-Depends, followed to the end, each choice of
# alternatives the first one this machine has) and starts both programs in it
# with chroot: each shows its main window on an X server outside, which is
# closed through the window system, and ends with 0. In that root the face
# the windows are laid out for (Liberation Sans) must be the one fontconfig
# gives, and caption_check (brought into the root for the test) must find no
# caption of either main window cut.
# The root is made of the files this machine's installed packages put down
# (dpkg -L), so nothing is downloaded; it needs root's rights for chroot.
#   minimal-root.sh DEB_DIR CLOSE_WINDOW CAPTION_CHECK SCRATCH_DIR
set -euo pipefail
deb="$(echo "$1"/*.deb)"
close_window="$2"
caption_check="$3"
scratch="$4"
fail() { echo "FEHLER: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "übersprungen: chroot braucht root"; exit 77; }
rm -rf "$scratch"
mkdir -p "$scratch"
root="$scratch/root"
mkdir -p "$root"/usr/{bin,lib,lib64,sbin} "$root"/{tmp,dev,etc}
chmod 1777 "$root/tmp"
for link in bin lib lib64 sbin; do ln -s "usr/$link" "$root/$link"; done

# The packages the package needs, as this machine has them.
packages="$(/usr/bin/python3 - "$deb" <<'PY'
import re, subprocess, sys
fields = "${Package}\t${Status}\t${Provides}\t${Depends}\t${Pre-Depends}\n"
installed, provided = {}, {}
for line in subprocess.run(["dpkg-query", "-W", "-f=" + fields], capture_output=True,
                           text=True, check=True).stdout.splitlines():
    name, status, provides, depends, predepends = line.split("\t")
    if not status.endswith(" installed"):
        continue
    installed[name] = ", ".join(d for d in (depends, predepends) if d)
    for virtual in filter(None, (p.strip() for p in provides.split(","))):
        provided.setdefault(re.split(r"[\s(:]", virtual)[0], []).append(name)
deb = sys.argv[1]
def field(name):
    return subprocess.run(["dpkg-deb", "--field", deb, name], capture_output=True,
                          text=True).stdout.strip()
todo = [", ".join(filter(None, (field("Depends"), field("Pre-Depends"))))]
chosen = set()
while todo:
    for group in filter(None, (g.strip() for g in todo.pop().split(","))):
        names = [re.split(r"[\s(:]", a.strip())[0] for a in group.split("|")]
        pick = next((n for n in names if n in installed), None)
        if pick is None:
            pick = next((p for n in names for p in provided.get(n, [])), None)
        if pick is None:
            sys.exit("nicht installiert: " + group)
        if pick not in chosen:
            chosen.add(pick)
            todo.append(installed[pick])
print("\n".join(sorted(chosen)))
PY
)" || fail "Abhängigkeiten nicht auflösbar"
echo "$(wc -l <<<"$packages") Pakete: $(tr '\n' ' ' <<<"$packages")"
# Their files and links (no documentation), copied in one go.
xargs dpkg-query -L <<<"$packages" | while read -r path; do
  case "$path" in /usr/share/doc/*|/usr/share/man/*|/usr/share/locale/*) continue ;; esac
  if [ -L "$path" ] || [ -f "$path" ]; then printf '%s\n' "$path"; fi
done | sort -u | xargs -d '\n' cp -a --parents -t "$root/" 2>/dev/null || true
dpkg-deb -x "$deb" "$root"
for file in /etc/passwd /etc/group; do cp "$file" "$root/etc/"; done
touch "$root/dev/null" && chmod 666 "$root/dev/null"
[ ! -e "$root/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so" ] \
  && fail "das X11-Modul von Qt fehlt in der Wurzel"
# Not in the root: a package the package does not ask for.
for absent in qt6-qpa-plugins fonts-noto-core; do
  grep -qx "$absent" <<<"$packages" && fail "$absent gehört nicht zu den harten Abhängigkeiten"
done

# in_root [NAME=VALUE...] PROGRAM [ARGUMENT...]: runs PROGRAM of the root in
# it, with a clean environment (the root has no env of its own).
in_root() {
  local vars=()
  while [[ "$1" == *=* ]]; do vars+=("$1"); shift; done
  env -i HOME=/tmp XDG_RUNTIME_DIR=/tmp PATH=/usr/bin "${vars[@]}" "$(command -v chroot)" "$root" "$@"
}
in_root /usr/bin/fc-cache -f >/dev/null 2>&1 || true
face="$(in_root /usr/bin/fc-match -f '%{family[0]}' 'Liberation Sans' 2>/dev/null || true)"
[ "$face" = "Liberation Sans" ] || fail "fontconfig in der Wurzel gibt \"$face\" statt Liberation Sans"
cp "$caption_check" "$root/tmp/caption_check"
in_root QT_QPA_PLATFORM=offscreen /tmp/caption_check >"$scratch/captions" 2>&1 \
  || fail "abgeschnittene Beschriftungen in der Wurzel: $(cat "$scratch/captions")"
grep -v "propagateSizeHints" "$scratch/captions"
rm "$root/tmp/caption_check"

# An X server outside the root that the programs reach through TCP.
trap 'kill "${XVFB_PID:-}" 2>/dev/null; wait "${XVFB_PID:-}" 2>/dev/null; rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../../tools/xvfb-start.sh"
start_xvfb "$scratch" -listen tcp || fail "kein X-Server"
number="$DISPLAY_NUMBER"

start() {
  local program="$1" title="$2" status=0
  in_root DISPLAY="127.0.0.1:$number" QT_QPA_PLATFORM=xcb "/usr/bin/$program" \
    >"$scratch/out" 2>&1 &
  local pid=$!
  close_when_shown "$pid" "$title" "$close_window" || fail "$program in der Wurzel: $(cat "$scratch/out")"
  wait "$pid" || status=$?
  [ $status -eq 0 ] || fail "$program endet in der Wurzel mit $status: $(cat "$scratch/out")"
}
start vellmark "Vellmark v 1.4"
start sarnhold "Sarnhold"
echo "beide Programme laufen in einer Wurzel nur mit den harten Abhängigkeiten"
