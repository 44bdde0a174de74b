#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package twice from the same build, a second apart and with
# no SOURCE_DATE_EPOCH given, and expects the same bytes: no time of the build
# and no order of the file system may leak into it.
#   deb-reproducible.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build="$1"
scratch="$2"
here="$(dirname "$0")"
rm -rf "$scratch"
trap 'rm -rf "$scratch"' EXIT
env -u SOURCE_DATE_EPOCH "$here/deb-build.sh" "$build" "$scratch/first" >/dev/null
sleep 1.1
env -u SOURCE_DATE_EPOCH "$here/deb-build.sh" "$build" "$scratch/second" >/dev/null
first="$(sha256sum <"$(echo "$scratch"/first/*.deb)" | cut -d' ' -f1)"
second="$(sha256sum <"$(echo "$scratch"/second/*.deb)" | cut -d' ' -f1)"
echo "SHA-256: $first / $second"
if [ "$first" != "$second" ]; then
  diffoscope --version >/dev/null 2>&1 && diffoscope "$scratch"/first/*.deb "$scratch"/second/*.deb | head -40 >&2
  echo "FEHLER: zwei Paketbauten derselben Quellen unterscheiden sich" >&2
  exit 1
fi
