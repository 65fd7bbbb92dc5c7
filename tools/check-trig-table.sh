#!/usr/bin/env bash
# Developer check of the portable sine and cosine (sim/PortableTrig.cpp)
# against MPFR; not part of CI. Installs libmpfr-dev and libgmp-dev where
# they are missing (as root, or through sudo; it says what it installs),
# builds tools/make_trig_table in the default preset's build/, and then:
#   1. makes sim/PortableTrigSteps.h again and compares it with the
#      checked-in one;
#   2. makes sim/PortableTrigTable.h again and compares it, where the C
#      runtime is the glibc it was made with and the processor has FMA
#      (else says why it skips that);
#   3. runs "make_trig_table check COUNT": nearestSin and nearestCos against
#      MPFR, and the error bounds sim/PortableTrig.cpp derives, measured.
# Usage: bash tools/check-trig-table.sh [COUNT]   (COUNT 1000000 if not given;
# a few minutes). Ends with status 0 when everything agrees.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-1000000}
case "$count" in
  ''|*[!0-9]*) echo "usage: bash tools/check-trig-table.sh [COUNT]" >&2; exit 2 ;;
esac

. tools/lib.sh
missing_packages libmpfr-dev libgmp-dev
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-trig-table.sh: installing ${missing[*]} (MPFR and GMP, for tools/make_trig_table)"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# A configure that ran before MPFR was there has no make_trig_table target:
# configuring again finds it.
cmake --preset default >/dev/null
cmake --build --preset default --target make_trig_table -j2 >/dev/null
tool=build/tools/make_trig_table
status=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "== sim/PortableTrigSteps.h, made again from MPFR"
"$tool" steps >"$scratch/steps.h"
if cmp -s "$scratch/steps.h" sim/PortableTrigSteps.h; then
  echo "the same bytes"
else
  echo "differs:"; diff sim/PortableTrigSteps.h "$scratch/steps.h" | head -20 || true
  status=1
fi

echo "== sim/PortableTrigTable.h, made again from glibc and MPFR"
made_with=$(sed -n 's|^// glibc.s sin and cos (\([0-9.]*\), x86-64 with FMA).*|\1|p' sim/PortableTrigTable.h)
here=$(getconf GNU_LIBC_VERSION 2>/dev/null | sed 's/^glibc //')
if [ "$(uname -m)" != x86_64 ] || ! grep -qw fma /proc/cpuinfo; then
  echo "skipped: made on x86-64 with FMA, and this machine is not one"
elif [ "$here" != "$made_with" ]; then
  echo "skipped: made with glibc $made_with, and this is glibc ${here:-unknown}"
elif "$tool" table >"$scratch/table.h" 2>"$scratch/table.log" && cmp -s "$scratch/table.h" sim/PortableTrigTable.h; then
  cat "$scratch/table.log"
  echo "the same bytes"
else
  cat "$scratch/table.log"
  echo "differs:"; diff sim/PortableTrigTable.h "$scratch/table.h" | head -20 || true
  status=1
fi

echo "== make_trig_table check $count"
"$tool" check "$count" || status=1

if [ "$status" -eq 0 ]; then echo "check-trig-table.sh: all agree"; else echo "check-trig-table.sh: a check failed (above)"; fi
exit "$status"
