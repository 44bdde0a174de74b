#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack into DEB_DIR (emptied first), as
# `cmake --build build --target package` would, but outside the build folder's
# own package output so that a test run leaves that alone.
#   deb-build.sh BUILD_DIR DEB_DIR
set -euo pipefail
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/cpack" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/cpack/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FEHLER: nicht genau ein .deb gebaut: ${debs[*]}" >&2
  exit 1
fi
mv "${debs[0]}" "$out/"
rm -rf "$out/cpack/_CPack_Packages"
ls "$out"/*.deb
