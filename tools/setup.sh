#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine: installs the packages that are missing
# (as root, or through sudo), builds, and then either runs the fire or every
# test.
#   tools/setup.sh run [num_of_generators num_of_particles]
#   tools/setup.sh test
# A failure the user can fix (no root, no network for apt) ends with one line
# that says what to do.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
shift || true
case "$mode" in
  run|test) ;;
  *)
    echo "usage: tools/setup.sh run [num_of_generators num_of_particles] | tools/setup.sh test" >&2
    exit 2
    ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)

# fail MESSAGE: the one line that ends a failed set-up.
fail() {
  echo "setup.sh: $*" >&2
  exit 1
}

# Building and running the program: compiler, CMake, Coin, SoQt (with Qt 5)
# and Mesa's GL drivers.
packages=(cmake make g++ libcoin-dev libsoqt520-dev libgl1-mesa-dri)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev)
  # The window tests: a private X server (drawing with Mesa's software GL), keys sent
  # through XTEST, and python3-xlib for windows, screenshots and the close request.
  packages+=(xvfb xdotool python3 python3-xlib)
  # The fuzz runs: clang with its libFuzzer and sanitizer runtimes, and
  # llvm-symbolizer (in llvm-14), without which a leak report has no function
  # names and the suppressions of the libraries' own leaks cannot match.
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  command -v apt-get >/dev/null ||
    fail "no apt-get here: this set-up is for Debian 12; install ${missing[*]} yourself, then run it again"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      fail "installing ${missing[*]} needs root: run this command as root, or install sudo, then run it again"
    as_root=(sudo)
    "${as_root[@]}" true ||
      fail "sudo refused: installing ${missing[*]} needs root; run this command as root or as a user sudo allows"
  fi
  echo "installing: ${missing[*]}"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 | tee -a "$log"; }
  # apt-get update only warns when it cannot reach a mirror; the install then
  # fails, and its output and the update's together tell why.
  if ! { apt_get update && apt_get install -y --no-install-recommends "${missing[@]}"; }; then
    if grep -qE '^(Err:|[WE]: Failed to fetch)' "$log"; then
      fail "apt-get could not download from the package mirror (see above): check the network connection (or proxy), then run this again"
    elif grep -q 'Could not get lock' "$log"; then
      fail "another package manager holds apt's lock: wait until it has finished, then run this again"
    fi
    fail "apt-get could not install ${missing[*]} (see above)"
  fi
  rm -f "$log"
  trap - EXIT
fi

case "$mode" in
  run)
    # The programs alone, with their manual pages: no tests, no benchmarks.
    cmake --preset release
    cmake --build --preset release -j"$jobs"
    exec ./build-release/programs/quendar "$@"
    ;;
  test)
    cmake --preset default
    cmake --build --preset default -j"$jobs"
    ctest --preset default -j"$jobs"
    # Then the long and the hostile runs, each in its own build directory.
    bash tests/soak/run.sh                # build-soak: 200,000 and 20,000 steps
    bash tests/sanitizer/run.sh           # build-asan: the whole suite under ASan and UBSan
    bash tests/fuzz/run.sh 60             # build-fuzz: each fuzz target for 60 s
    ;;
esac
