#!/usr/bin/env bash
# CI stage: the arm64 build. In a fresh Debian 12 root of its own (the
# machine's architecture plus arm64 through multiarch), a clone of HEAD is
# cross-built with cmake/aarch64-linux-gnu.cmake and its tests run under
# qemu-aarch64: the unit tests and the exactness table with the x86-64 pins.
# The arm64 -dev packages replace the machine's own there, so this never
# installs anything on the machine itself. Run by .ci/run; by hand, as root:
#   .ci/stage-arm64.sh
# Each of its three phases (packages, build, tests) is one run in the root
# of this same script, `.ci/stage-arm64.sh inside PHASE`, which refuses to
# run anywhere else.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/lib.sh
jobs=$(nproc 2>/dev/null || echo 2)

# Debian's cross compiler and qemu for the build machine; the libraries the
# build links, and the headers it reads, for arm64.
host_packages=(cmake make g++-aarch64-linux-gnu qemu-user)
arm64_packages=(libcoin-dev:arm64 libsoqt520-dev:arm64 libgtest-dev:arm64 libbenchmark-dev:arm64)

if [ "${1:-}" = inside ]; then
  if [ "${QUENDAR_ARM64_ROOT:-}" != 1 ]; then
    echo "stage-arm64.sh inside: only in the stage's own root (it replaces the -dev packages)" >&2
    exit 2
  fi
  case "${2:-}" in
    packages)
      dpkg --add-architecture arm64
      echo "installing: ${host_packages[*]} ${arm64_packages[*]}"
      if ! { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
               "${host_packages[@]}" "${arm64_packages[@]}"; } > /root/apt.log 2>&1; then
        tail -n 40 /root/apt.log
        exit 1
      fi
      grep -E "newly installed|^Need to get" /root/apt.log || true
      ;;
    build)
      cmake --preset arm64
      cmake --build --preset arm64 -j"$jobs"
      ;;
    tests)
      aarch64-linux-gnu-readelf -h build-arm64/programs/quendar-sim | grep Machine
      qemu-aarch64 --version | sed -n 1p
      # The exactness table's commands, to show that they run under the emulator.
      ctest --test-dir build-arm64 -N -V -R sha256 | grep "Test command"
      ctest --preset arm64 -j"$jobs"
      ;;
    *) echo "usage: .ci/stage-arm64.sh inside packages|build|tests" >&2; exit 2 ;;
  esac
  exit 0
fi

[ $# -eq 0 ] || { echo "usage: .ci/stage-arm64.sh" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
  echo "stage-arm64.sh: run as root (a root of its own: .ci/fresh-root.sh)" >&2
  exit 2
fi
# The root, and git for the clone.
ci_install mmdebstrap bubblewrap git
# Under CI_WORK when .ci/run gives one: its end removes whatever is left there.
root=$(mktemp -d "${CI_WORK:-${TMPDIR:-/tmp}}/root-arm64.XXXXXX")
cleanup() {
  phase_failed
  .ci/fresh-root.sh destroy "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

.ci/fresh-root.sh create "$root" bookworm
.ci/fresh-root.sh clone "$root"
inside() { .ci/fresh-root.sh run "$root" --env QUENDAR_ARM64_ROOT=1 -- bash .ci/stage-arm64.sh inside "$1"; }
phase arm64-packages inside packages
phase arm64-build inside build
phase arm64-tests inside tests
