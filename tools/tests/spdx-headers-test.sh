#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs tools/spdx-headers on a small tree of every file kind it knows: the
# licence line lands where each kind wants it (after a shebang, an XML
# declaration, a doctype or a man page's coding line), a second run changes
# nothing, files whose bytes matter stay untouched, and --check names what is
# missing or unknown.
#   spdx-headers-test.sh TOOL
set -euo pipefail
tool="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
fail() { echo "FEHLER: $*" >&2; exit 1; }
id="SPDX-License-Identifier: GPL-3.0-or-later"

# file | content (printf format) | the line expected at | that line
cases=(
  "a/Thing.cpp|#include <x>\n|1|// $id"
  "a/Thing.h|#pragma once\n|1|// $id"
  "a/CMakeLists.txt|add_library(x)\n|1|# $id"
  "cmake/x.cmake|set(A 1)\n|1|# $id"
  "tools/script|#!/usr/bin/env bash\necho hi\n|2|# $id"
  "tools/noeol|#!/bin/sh|2|# $id"
  "x.py|print(1)\n|1|# $id"
  "p/x.desktop|[Desktop Entry]\n|1|# $id"
  "p/x.metainfo.xml.in|<?xml version=\"1.0\"?>\n<component/>\n|2|<!-- SPDX-License-Identifier: CC0-1.0 -->"
  "p/page.html|<!DOCTYPE html>\n<html></html>\n|2|<!-- $id -->"
  "p/x.1.in|.\\\\\" -*- coding: UTF-8 -*-\n.TH X 1\n|2|.\\\" $id"
  "README.md|# Title\n|1|<!-- $id -->"
  "win/program.rc|#include <windows.h>\n|1|// $id"
  "win/installer.nsi|Name \"x\"\n|1|# $id"
  "win/app.manifest|<?xml version=\"1.0\"?>\n<assembly/>\n|2|<!-- $id -->"
  "crlf.cpp|int x;\r\n|1|// $id"$'\r'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r path content _ _ <<<"$entry"
  mkdir -p "$tree/$(dirname "$path")"
  printf "$content" >"$tree/$path"
done
chmod +x "$tree/tools/script"
# Left alone: licence texts, test data, corpora, patches, Debian's changelog.
untouched=(LICENSE a/tests/data/file.log fuzz/corpus/t/seed x.patch packaging/changelog.in
           packaging/copyright win/licenses/LGPL-3.0.txt win/COPYING.MinGW-w64-runtime.txt)
for path in "${untouched[@]}"; do
  mkdir -p "$tree/$(dirname "$path")"
  printf 'bytes that matter\n' >"$tree/$path"
done

"$tool" --check "$tree" 2>"$tree.err" && fail "--check meldet fehlende Zeilen nicht"
grep -q "ohne Lizenzzeile: a/Thing.cpp" "$tree.err" || fail "--check nennt a/Thing.cpp nicht: $(cat "$tree.err")"
"$tool" "$tree" >/dev/null || fail "der erste Lauf scheitert"
for entry in "${cases[@]}"; do
  IFS='|' read -r path _ at want <<<"$entry"
  got="$(sed -n "${at}p" "$tree/$path")"
  [ "$got" = "$want" ] || fail "$path Zeile $at: \"$got\" statt \"$want\""
  [ "$(grep -c "SPDX-License-Identifier" "$tree/$path")" -eq 1 ] || fail "$path: Zeile nicht genau einmal"
done
[ "$(sed -n 1p "$tree/tools/script")" = "#!/usr/bin/env bash" ] || fail "die Shebang-Zeile ist nicht mehr die erste"
[ -x "$tree/tools/script" ] || fail "tools/script ist nicht mehr ausführbar"
for path in "${untouched[@]}"; do
  [ "$(cat "$tree/$path")" = "bytes that matter" ] || fail "$path wurde verändert"
done

# A second run changes nothing, and the check is content.
before="$(cd "$tree" && find . -type f | sort | xargs sha256sum)"
out="$("$tool" "$tree")"
[ -z "$out" ] || fail "der zweite Lauf ändert: $out"
[ "$(cd "$tree" && find . -type f | sort | xargs sha256sum)" = "$before" ] || fail "der zweite Lauf ändert Dateien"
"$tool" --check "$tree" || fail "--check nach dem Lauf"

# A kind of file the tool does not know is named, not passed over.
printf 'x\n' >"$tree/notes.xyz"
"$tool" --check "$tree" 2>"$tree.err" && fail "--check übergeht notes.xyz"
grep -q "unbekannte Dateiart.*notes.xyz" "$tree.err" || fail "notes.xyz nicht genannt: $(cat "$tree.err")"
rm -f "$tree.err"
echo "tools/spdx-headers geprüft"
