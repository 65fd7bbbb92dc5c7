#!/usr/bin/env bash
# CI stage: the arm64 build. In a fresh Debian 12 root of its own (the
# machine's architecture plus arm64 through multiarch), a clone of HEAD is
# cross-built with cmake/aarch64-linux-gnu.cmake and its tests run under
# qemu-aarch64: the unit tests and the exactness table with the x86-64 pins.
# The arm64 -dev packages replace the machine's own there, so this never
# installs anything on the machine itself. By hand, as root:
#   bash .ci/stage-arm64.sh
# (FRESH_ROOT_IMAGES, if set, is handed on to .ci/fresh-root.sh create.)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Debian's cross compiler and qemu for the build machine; the libraries the
# build links, and the headers it reads, for arm64.
host_packages=(cmake make g++-aarch64-linux-gnu qemu-user)
arm64_packages=(libcoin-dev:arm64 libsoqt520-dev:arm64 libgtest-dev:arm64 libbenchmark-dev:arm64)

# Seconds since the stage began, outside the root and in it alike.
: "${QUENDAR_ARM64_START:=$(date +%s)}"
elapsed() { echo "arm64: $1 after $(($(date +%s) - QUENDAR_ARM64_START)) s"; }

if [ "${1:-}" = inside ]; then
  # Run by the outer half inside the root; refuses anywhere else.
  if [ "${QUENDAR_ARM64_ROOT:-}" != 1 ]; then
    echo "stage-arm64.sh inside: only in the stage's own root (it replaces the -dev packages)" >&2
    exit 2
  fi
  dpkg --add-architecture arm64
  echo "installing: ${host_packages[*]} ${arm64_packages[*]}"
  if ! { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
           "${host_packages[@]}" "${arm64_packages[@]}"; } > /root/apt.log 2>&1; then
    tail -n 40 /root/apt.log
    exit 1
  fi
  grep -E "newly installed|^Need to get" /root/apt.log || true
  elapsed "packages installed"

  cmake --preset arm64
  cmake --build --preset arm64 -j"$jobs"
  elapsed "built"

  aarch64-linux-gnu-readelf -h build-arm64/programs/quendar-sim | grep Machine
  qemu-aarch64 --version | sed -n 1p
  # The exactness table's commands, to show that they run under the emulator.
  ctest --test-dir build-arm64 -N -V -R sha256 | grep "Test command"
  ctest --preset arm64 -j"$jobs"
  elapsed "tests passed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "stage-arm64.sh: run as root (a root of its own: .ci/fresh-root.sh)" >&2
  exit 2
fi
# Under CI_WORK when .ci/run gives one: its end removes whatever is left there.
scratch=$(mktemp -d "${CI_WORK:-${TMPDIR:-/var/tmp}}/root-arm64.XXXXXX")
root=$scratch/root
trap 'bash .ci/fresh-root.sh destroy "$root"; rmdir "$scratch" 2>/dev/null || true' EXIT
bash .ci/fresh-root.sh create "$root" bookworm
bash .ci/fresh-root.sh clone "$root"
elapsed "root ready"
bash .ci/fresh-root.sh run "$root" --env QUENDAR_ARM64_ROOT=1 \
  --env "QUENDAR_ARM64_START=$QUENDAR_ARM64_START" -- bash .ci/stage-arm64.sh inside
elapsed "stage done"
