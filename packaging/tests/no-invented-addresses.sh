#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No web or mail address of a domain the project does not own, anywhere in the
# sources or in what the build made of them: a stranger could register it and
# receive the users' clicks and mail.
#   no-invented-addresses.sh SOURCE_DIR [BUILT_FILE_OR_DIR...]
set -euo pipefail
source_dir="$1"
shift
# The domains once named here; written so that this file does not name them.
domains=('kelvoran-gruppe[.]de' 'kelvoran[.](de|com|org|net)')
pattern="$(IFS='|'; echo "${domains[*]}")"
found=0
grep -rIlE --exclude-dir=.git --exclude-dir='build*' "$pattern" "$source_dir" "$@" && found=1
if [ $found -ne 0 ]; then
  echo "FEHLER: die genannten Dateien nennen eine Adresse einer fremden Domain" >&2
  exit 1
fi
echo "keine erfundene Adresse gefunden"
