#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows programs are built hardened: address space layout
# randomisation with high entropy, no execution of data, and the stack
# protector (which imports __stack_chk_fail).
#   pe-hardening.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump="$1"
shift
fail() { echo "FEHLER: $*" >&2; exit 1; }
for exe in "$@"; do
  headers="$("$objdump" -p "$exe")"
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || fail "$exe: $flag fehlt"
  done
  grep -q "__stack_chk_fail" <<<"$headers" || fail "$exe: ohne Stapelschutz (__stack_chk_fail)"
done
echo "gehärtet: $*"
