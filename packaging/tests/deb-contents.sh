#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the package's control data and file list.
#   deb-contents.sh DEB_DIR VERSION
set -euo pipefail
deb="$(echo "$1"/*.deb)"
version="$2"
fail() { echo "FEHLER: $*" >&2; exit 1; }

info="$(dpkg-deb --info "$deb")"
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kelvoran-tools ] || fail "Paketname: $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version: $(field Version)"
# Computed by dpkg-shlibdeps from the programs' libraries (libqt6gui6 holds
# the X11 platform plugin), plus the font the layout is drawn for and Qt's
# German texts, which no linker sees.
depends="$(field Depends)"
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation \
              qt6-translations-l10n; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] \
    || fail "Depends ohne $needed: $depends"
done
for needless in libqt6test qt6-qpa-plugins libqt6svg; do
  [[ "$depends" != *$needless* ]] || fail "Depends nennt $needless: $depends"
done
# No address of a domain the project does not own; the maintainer is a
# setting of the build.
for name in Maintainer Homepage; do
  [[ "$(field "$name")" != *kelvoran-gruppe[.]de* ]] || fail "$name: $(field "$name")"
done
listing="$(dpkg-deb --contents "$deb")"
for preinst in preinst postinst prerm postrm; do
  dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx "./$preinst" && fail "unnötiges Skript $preinst"
done

expected=(
  ./usr/bin/vellmark ./usr/bin/sarnhold
  ./usr/share/applications/de.kelvoran_gruppe.vellmark.desktop
  ./usr/share/applications/de.kelvoran_gruppe.sarnhold.desktop
  ./usr/share/metainfo/de.kelvoran_gruppe.vellmark.metainfo.xml
  ./usr/share/metainfo/de.kelvoran_gruppe.sarnhold.metainfo.xml
  ./usr/share/man/man1/vellmark.1.gz ./usr/share/man/man1/sarnhold.1.gz
  ./usr/share/man/de/man1/vellmark.1.gz ./usr/share/man/de/man1/sarnhold.1.gz
  ./usr/share/help/de/vellmark/vellmark-hilfe.html
  ./usr/share/help/de/sarnhold/sarnhold-hilfe.html
  ./usr/share/doc/kelvoran-tools/copyright ./usr/share/doc/kelvoran-tools/changelog.Debian.gz
  ./usr/share/doc/kelvoran-tools/README
  ./usr/share/lintian/overrides/kelvoran-tools
  ./usr/share/icons/hicolor/scalable/apps/de.kelvoran_gruppe.sarnhold.svg
)
for size in 16 22 24 32 48 64 128 256; do
  for program in vellmark sarnhold; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/de.kelvoran_gruppe.$program.png")
  done
done
for path in "${expected[@]}"; do
  grep -q " $path\$" <<<"$listing" || fail "$path fehlt im Paket"
done
# Everything belongs to root; programs 755, other files 644, no stray files.
while read -r mode owner _ _ _ path; do
  [ "$owner" = root/root ] || fail "$path gehört $owner"
  case "$mode" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path hat $mode" ;;
    *) if [[ "$path" == ./usr/bin/* ]]; then want=-rwxr-xr-x; else want=-rw-r--r--; fi
       [ "$mode" = "$want" ] || fail "$path hat $mode statt $want" ;;
  esac
done <<<"$listing"
files="$(grep -c '^-' <<<"$listing")"
[ "$files" -eq ${#expected[@]} ] || fail "$files Dateien im Paket statt ${#expected[@]}"
echo "Paketinhalt geprüft"
