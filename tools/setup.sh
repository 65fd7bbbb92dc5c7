#!/usr/bin/env bash
# Set-up on a fresh Debian 12 or 13 machine: installs the packages that are
# missing (as root, or through sudo), builds, and then either runs the fire,
# or every test, or makes the Windows packages.
#   tools/setup.sh run [num_of_generators num_of_particles]
#   tools/setup.sh test
#   tools/setup.sh windows   cross-builds for Windows (build-windows/), runs
#                            its tests under Wine, makes the zip and the
#                            installer there and tries both (docs/windows.md)
# The packages follow what the machine's archive offers, not a release name:
# SoQt with Qt 6 (libsoqt620-dev) where the archive has it, else with Qt 5
# (libsoqt520-dev); QUENDAR_QT=5 or QUENDAR_QT=6 asks for one where both
# exist. The two conflict: a flavour already installed is kept and built
# with. For the tests, the archive's default clang (with its libFuzzer and
# sanitizer runtimes and llvm-symbolizer), or one already installed.
# A failure the user can fix (no root, no network, apt's lock, a release
# this does not know) ends with one line that says what to do, and status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
# installed, missing_packages and phase, shared with CI.
# shellcheck source=tools/lib.sh
. tools/lib.sh

mode=${1:-run}
shift || true
case "$mode" in
  run|test|windows) ;;
  *)
    echo "usage: tools/setup.sh run [num_of_generators num_of_particles] | tools/setup.sh test | tools/setup.sh windows" >&2
    exit 2
    ;;
esac
wanted_qt=${QUENDAR_QT:-}
case "$wanted_qt" in
  ''|5|6) ;;
  *) echo "setup.sh: QUENDAR_QT is 5 or 6 (SoQt with Qt 5 or Qt 6), not '$wanted_qt'" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)

# fail MESSAGE: the one line that ends a failed set-up.
fail() {
  echo "setup.sh: $*" >&2
  exit 1
}

supported="Debian 12 (bookworm) and Debian 13 (trixie)"
# The oldest CMake that reads CMakePresets.json (version 3).
cmake_needed=3.21

# The packages of each mode, by Debian's names. SOQT and the clang ones are
# chosen below.
packages=(cmake make g++ libcoin-dev SOQT libgl1-mesa-dri)
if [ "$mode" = windows ]; then
  # The cross compilers (posix threads) and CMake; for Coin's build from
  # Debian's coin3 source, dpkg-source and Boost's headers; GoogleTest's
  # sources, built for Windows; the icon's maker (Pillow); makensis for the
  # installer; Wine to run the tests and the packages, with libGL and
  # Mesa's software GL drivers for its OpenGL (Wine only recommends them);
  # the window test's Xvfb, xdotool and python3-xlib.
  packages=(cmake make g++-mingw-w64-x86-64-posix dpkg-dev libboost-dev googletest python3 python3-pil
            nsis wine wine64 libgl1 libgl1-mesa-dri xvfb xdotool python3-xlib)
fi
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev)
  # The window tests: a private X server (drawing with Mesa's software GL), keys sent
  # through XTEST, and python3-xlib for windows, screenshots and the close request.
  packages+=(xvfb xdotool python3 python3-xlib)
  # The fuzz runs: clang with its libFuzzer and sanitizer runtimes, and
  # llvm-symbolizer (in llvm-N), without which a leak report has no function
  # names and the suppressions of the libraries' own leaks cannot match.
  packages+=(clang-N libclang-rt-N-dev llvm-N)
fi

# unknown_system REASON: the line that ends the set-up where neither apt
# nor the archive can give what the build needs: what to install. When
# apt-get update failed to fetch, that is the reason instead.
log=
unknown_system() {
  if [ -n "$log" ] && grep -qE '^(Err:|[WE]: Failed to fetch)' "$log"; then
    fail "apt-get could not download from the package mirror (see above): check the network connection (or proxy), then run this again"
  fi
  local names=" ${packages[*]} "
  names=${names/ SOQT / libsoqt620-dev (or libsoqt520-dev) }
  names=${names/ clang-N libclang-rt-N-dev llvm-N / clang, its libFuzzer and sanitizer runtimes and llvm-symbolizer }
  fail "$1; this set-up knows $supported through apt: elsewhere install the counterparts of Debian's${names% }, then build as README.md shows"
}

for tool in dpkg-query apt-get apt-cache; do
  command -v "$tool" >/dev/null || unknown_system "no $tool here"
done
# shellcheck disable=SC1091
os_id=$(. /etc/os-release 2>/dev/null && echo "${ID:-} ${ID_LIKE:-}") || os_id=
# shellcheck disable=SC1091
os_name=$(. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}") || os_name=
case " $os_id " in
  *' debian '*) ;;
  *) unknown_system "${os_name:-this system} is no Debian" ;;
esac

# The version apt would install, or nothing when the archive (as apt's lists
# know it) has no such package.
candidate() {
  local v
  v=$(apt-cache policy -- "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
  [ "$v" = "(none)" ] || echo "$v"
}
offered() { [ -n "$(candidate "$1")" ]; }
version_of() {
  if installed "$1"; then dpkg-query -W -f='${Version}' "$1"; else candidate "$1"; fi
}

# choose_soqt ARCHIVE: the SoQt -dev package, in soqt. An installed flavour
# wins (the two conflict, and apt would remove the other); else the one
# asked for, else Qt 6 where the archive has it. With ARCHIVE 0 only what is
# installed counts; returns 1 when that does not settle it.
soqt='' soqt_note=''
choose_soqt() {
  local flavour preferred=$wanted_qt
  if [ -z "$preferred" ]; then
    if offered libsoqt620-dev; then preferred=6; else preferred=5; fi
  fi
  for flavour in 6 5; do
    if installed "libsoqt${flavour}20-dev"; then
      soqt=libsoqt${flavour}20-dev
      if [ "$preferred" != "$flavour" ]; then
        soqt_note="$soqt (SoQt with Qt $flavour) is installed: building with Qt $flavour, not Qt $preferred"
        if offered "libsoqt${preferred}20-dev"; then
          soqt_note+="; for Qt $preferred, apt-get install libsoqt${preferred}20-dev (which removes $soqt), then run this again"
        else
          soqt_note+=" (this archive has no libsoqt${preferred}20-dev)"
        fi
      fi
      return 0
    fi
  done
  [ "$1" = 1 ] || return 1
  if offered "libsoqt${preferred}20-dev"; then
    soqt=libsoqt${preferred}20-dev
  elif [ -n "$wanted_qt" ]; then
    fail "QUENDAR_QT=$wanted_qt, but this archive has no libsoqt${wanted_qt}20-dev (SoQt with Qt $wanted_qt): run this again without QUENDAR_QT"
  else
    unknown_system "this archive (${os_name:-?}) has neither libsoqt620-dev nor libsoqt520-dev"
  fi
}

# choose_clang ARCHIVE: the clang version N, in clang. One installed with its
# runtimes and llvm-symbolizer (the newest such); else the archive's default
# clang (the version the package clang depends on), else the newest clang-N
# the archive has with both.
clang=
clang_complete() { "$2" "clang-$1" && "$2" "libclang-rt-$1-dev" && "$2" "llvm-$1"; }
choose_clang() {
  local n
  for n in $(dpkg-query -W -f='${Package}\n' 'clang-[0-9]*' 2>/dev/null | sed -n 's/^clang-\([0-9]*\)$/\1/p' | sort -rn); do
    if clang_complete "$n" installed; then clang=$n; return 0; fi
  done
  [ "$1" = 1 ] || return 1
  n=$(apt-cache show --no-all-versions clang 2>/dev/null | sed -n 's/^Depends:.*\bclang-\([0-9][0-9]*\)\b.*/\1/p' | head -n 1)
  if [ -n "$n" ] && clang_complete "$n" offered; then clang=$n; return 0; fi
  for n in $(apt-cache pkgnames clang- 2>/dev/null | sed -n 's/^clang-\([0-9]*\)$/\1/p' | sort -rn); do
    if clang_complete "$n" offered; then clang=$n; return 0; fi
  done
  unknown_system "this archive (${os_name:-?}) has no clang-N with libclang-rt-N-dev and llvm-N"
}

# choose ARCHIVE: fills chosen (the packages) and missing (those of them not
# installed); returns 1 when ARCHIVE is 0 and the installed packages do not
# settle a choice.
chosen=() missing=()
choose() {
  local p
  if [ "$mode" != windows ]; then choose_soqt "$1" || return 1; fi
  if [ "$mode" = test ]; then choose_clang "$1" || return 1; fi
  chosen=()
  for p in "${packages[@]}"; do
    case "$p" in
      SOQT) p=$soqt ;;
      *-N|*-N-dev) p=${p/-N/-$clang} ;;
    esac
    chosen+=("$p")
  done
  missing_packages "${chosen[@]}"
  local cmake_version
  cmake_version=$(version_of cmake)
  if [ "$1" = 1 ] || installed cmake; then
    [ -n "$cmake_version" ] || unknown_system "this archive (${os_name:-?}) has no cmake"
    # An epoch or Debian revision does not change the comparison with 3.21.
    dpkg --compare-versions "$cmake_version" ge "$cmake_needed" ||
      unknown_system "cmake $cmake_version here is older than the $cmake_needed the build needs (${os_name:-?})"
  fi
}

# What is installed may already settle everything; otherwise apt's lists
# must be fresh before asking what the archive offers.
if ! choose 0 || [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      fail "installing packages needs root: run this command as root, or install sudo, then run it again"
    as_root=(sudo)
    "${as_root[@]}" true ||
      fail "sudo refused: installing packages needs root; run this command as root or as a user sudo allows"
  fi
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 | tee -a "$log"; }
  # apt_failed WHAT: the line for a failed apt-get, from what it printed.
  apt_failed() {
    if grep -q 'Could not get lock' "$log"; then
      fail "another package manager holds apt's lock: wait until it has finished, then run this again"
    elif grep -qE '^(Err:|[WE]: Failed to fetch|E: Unable to fetch)' "$log"; then
      fail "apt-get could not download from the package mirror (see above): check the network connection (or proxy), then run this again"
    fi
    fail "apt-get could not $1 (see above)"
  }
  # An install that was cut off (Ctrl-C, a lost connection while dpkg ran)
  # leaves packages unpacked but not configured: finish them first.
  if [ -n "$("${as_root[@]}" dpkg --audit 2>/dev/null)" ]; then
    echo "setup.sh: finishing an interrupted installation (dpkg --configure -a)"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive dpkg --configure -a 2>&1 | tee -a "$log" ||
      apt_failed "finish the interrupted installation: run dpkg --configure -a as root"
  fi
  # apt-get update only warns when it cannot reach a mirror, and the lists
  # then stay old or empty: unknown_system then blames the network, not the
  # release. (A failed third-party source alone does not stop the set-up.)
  apt_get update || apt_failed "read the package lists"
  choose 1
fi
[ -z "$soqt_note" ] || echo "setup.sh: $soqt_note"
if [ "$mode" != windows ]; then
  summary="g++ $(version_of g++ | sed 's/^[0-9]*://; s/-.*//'), Coin $(version_of libcoin-dev | sed 's/+.*//; s/-.*//')"
  summary+=", SoQt $(version_of "$soqt" | sed 's/+.*//; s/-.*//') with Qt ${soqt:7:1} ($soqt)"
  [ "$mode" != test ] || summary+=", clang $clang"
  echo "setup.sh: ${os_name:-this system}: $summary"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  install_missing() { apt_get install -y --no-install-recommends "${missing[@]}" || apt_failed "install ${missing[*]}"; }
  phase "${#missing[@]} packages" install_missing
  rm -f "$log"
  trap - EXIT
fi
# The fuzz preset and the sanitizer runs take this clang and its symbolizer.
[ "$mode" != test ] || export QUENDAR_CLANG_VERSION=$clang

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
  windows)
    # Coin for Windows, built once per coin3 version into a cache (10 to 12
    # minutes of CPU time); its prefix goes to the first configure: the
    # preset cannot name it, and the build's cache keeps it.
    coin_prefix() { coin=$(bash tools/build-coin-windows.sh); }
    phase "Coin for Windows" coin_prefix
    phase "configure" cmake --preset windows -DCMAKE_FIND_ROOT_PATH="$coin"
    phase "build" cmake --build --preset windows -j"$jobs"
    phase "tests under Wine" ctest --preset windows -j"$jobs"
    phase "packages" sh -c 'cd build-windows && cpack'
    phase "packages under Wine" bash tests/package/windows_packages.sh build-windows
    name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' build-windows/CPackConfig.cmake)
    echo "setup.sh: the Windows packages: build-windows/$name.zip and build-windows/$name.exe"
    ;;
esac
