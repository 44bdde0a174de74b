#!/usr/bin/env bash
# Debian's package checker: no errors allowed; warnings are shown in the log.
#   deb-lintian.sh DEB_DIR
set -euo pipefail
deb="$(echo "$1"/*.deb)"
exec lintian --fail-on error --tag-display-limit 0 "$deb"
