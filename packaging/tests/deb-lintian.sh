#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's package checker with every tag it knows (-I --pedantic): no error,
# no warning and no hardening tag of any level. The informational and
# pedantic tags it still lists are shown in the log.
#   deb-lintian.sh DEB_DIR
set -euo pipefail
deb="$(echo "$1"/*.deb)"
status=0
out="$(lintian -I --pedantic --tag-display-limit 0 --fail-on error,warning "$deb")" || status=$?
[ -z "$out" ] || echo "$out"
if grep -E ': hardening-' <<<"$out"; then
  echo "FEHLER: lintian meldet fehlende Härtung" >&2
  exit 1
fi
if [ $status -ne 0 ]; then
  echo "FEHLER: lintian meldet Fehler oder Warnungen" >&2
  exit 1
fi
echo "lintian: keine Fehler, Warnungen oder Härtungsmeldungen"
