#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs into a scratch DESTDIR and checks what a desktop reads from it:
# menu entries, AppStream data, icons at every size, man pages, programs.
#   install-test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build="$1"
root="$2"
rm -rf "$root"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
fail() { echo "FEHLER: $*" >&2; exit 1; }

for program in vellmark sarnhold; do
  id="de.kelvoran_gruppe.$program"
  [ -x "$usr/bin/$program" ] || fail "$usr/bin/$program fehlt oder ist nicht ausführbar"

  desktop="$usr/share/applications/$id.desktop"
  desktop-file-validate "$desktop" || fail "$desktop ist ungültig"
  # German first: the untranslated Name and Comment are the German ones.
  grep -q '^Comment=.*ArmA' "$desktop" || fail "$desktop: kein deutscher Comment"
  grep -q '^Comment\[en\]=' "$desktop" || fail "$desktop: kein englischer Comment"
  grep -qE "^Exec=$program( %f)?\$" "$desktop" || fail "$desktop: Exec ist nicht $program"
  grep -qx "Icon=$id" "$desktop" || fail "$desktop: Icon ist nicht $id"

  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" \
    || fail "$id.metainfo.xml ist ungültig"

  for size in 16 22 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || fail "$png fehlt"
    kind="$(file -b "$png")"
    [[ "$kind" == "PNG image data, $size x $size,"* ]] || fail "$png ist: $kind"
  done

  svg="$usr/share/icons/hicolor/scalable/apps/$id.svg"
  if [ "$program" = sarnhold ]; then
    [ "$(file -b "$svg")" = "SVG Scalable Vector Graphics image" ] || fail "$svg fehlt oder ist kein SVG"
  fi

  # The German help page, where the installed program looks for it (one
  # folder up from bin, then share/help/de/PROGRAM), with every section its
  # menu entries open.
  help="$usr/share/help/de/$program/$program-hilfe.html"
  [ -f "$help" ] || fail "$help fehlt"
  grep -q '<html lang="de">' "$help" || fail "$help ist keine deutsche Seite"
  if [ "$program" = sarnhold ]; then
    for section in kelvoran taldrun-und-vellmark clan; do
      grep -q "id=\"$section\"" "$help" || fail "$help: kein Abschnitt $section"
    done
  fi

  # Manual pages: English in man1, German in de/man1, each in its language.
  for lang in "man1|User Commands|NAME" "de/man1|Benutzerbefehle|BEZEICHNUNG"; do
    IFS='|' read -r folder section heading <<<"$lang"
    page="$usr/share/man/$folder/$program.1.gz"
    [ -f "$page" ] || fail "$page fehlt"
    zcat "$page" | grep -q "^\.TH ${program^^} 1 .*\"$section\"\$" || fail "$page: kein .TH-Kopf \"$section\""
    zcat "$page" | grep -qx "\.SH $heading" || fail "$page: kein Abschnitt $heading"
    zcat "$page" | grep -q "^\.I /usr/share/help/de/$program/$program\\\\-hilfe\.html\$" \
      || fail "$page nennt die Hilfeseite nicht"
  done
done
echo "Installation in $root geprüft"
