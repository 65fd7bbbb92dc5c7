#!/usr/bin/env bash
# Builds Coin, the scene graph library, for 64-bit Windows from Debian's coin3
# source package with mingw-w64 (cmake/x86_64-w64-mingw32.cmake), for the
# Windows cross build of quendar. Coin is built once per coin3 source version
# and kept in a cache; later runs reuse it in a second or two.
#
#   bash tools/build-coin-windows.sh                 build unless cached, then
#                                                    print the install prefix
#   bash tools/build-coin-windows.sh --print-prefix  print the prefix of a
#                                                    finished build, never build
#
# Progress goes to standard error; standard output gets one line, the prefix,
# so that   coin=$(bash tools/build-coin-windows.sh)   works. The prefix is
#   ${QUENDAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quendar}/coin-windows/<coin3 version>/
#     bin/libCoin-80c.dll          the DLL (with bin/coin-config, unused here)
#     lib/libCoin.dll.a            its import library
#     lib/cmake/Coin-<v>/          find_package(Coin) config
#     include/Inventor/            headers
#     share/Coin/                  Coin's shader and scene data
#     build-info.txt               source version, recipe id, compiler
#     build.log                    the full log of the build
# The prefix appears only when the build is complete: everything is built and
# installed under coin-windows/.work.* and renamed into place at the end. A
# build whose recipe (the Coin options below, the toolchain file) has changed
# since is rebuilt. A failed build leaves its log as coin-windows/failed-<v>.log.
#
# Needs g++-mingw-w64-x86-64-posix, cmake, make, dpkg-dev (dpkg-source, patch),
# libboost-dev (Coin's sources use header-only Boost) and apt's package
# lists (an apt-get update); coin3's source comes through the machine's
# deb-src entries, or where there are none, through a source index of this
# script's own (below). It installs nothing: it names what is missing and
# stops. The build takes 10 to 12 minutes of CPU time and uses -j$(nproc).
set -euo pipefail

me=build-coin-windows.sh
say() { echo "$me: $*" >&2; }
die() { say "$*"; exit 1; }

mode=build
case "${1:-}" in
  "") ;;
  --print-prefix) mode=print ;;
  -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
  *) die "unknown argument '$1' (use --print-prefix or --help)" ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/lib.sh
. "$here/lib.sh"
toolchain="$here/../cmake/x86_64-w64-mingw32.cmake"
[ -f "$toolchain" ] || die "toolchain file missing: $toolchain"
toolchain=$(cd "$(dirname "$toolchain")" && pwd)/$(basename "$toolchain")

# What quendar uses of Coin: the database, the core nodes, sensors, actions,
# the render manager, events and the Sb math types. Left out: VRML97 (and its
# JavaScript), sound, 3DS import, tests, documentation, and the font
# libraries FreeType and Fontconfig: Coin draws text (the frame rate, in
# Tahoma) through Windows' own fonts (GDI), its built-in font where a
# typeface is missing.
coin_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DCOIN_BUILD_TESTS=OFF
  -DCOIN_BUILD_DOCUMENTATION=OFF
  -DHAVE_VRML97=OFF
  -DCOIN_HAVE_JAVASCRIPT=OFF
  -DHAVE_SOUND=OFF
  -DHAVE_3DS_IMPORT_CAPABILITIES=OFF
  -DFREETYPE_RUNTIME_LINKING=OFF
  -DFONTCONFIG_RUNTIME_LINKING=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_Fontconfig=ON
  # Coin asks, with check_c_source_runs, whether the preprocessor's #
  # stringizes: a probe that a cross build could run only under Wine (with no
  # emulator CMake stops on it). Every C89 compiler does, gcc included.
  -DHAVE_HASH_QUOTING=1
)
# The recipe id changes when the options or the toolchain's settings do (its
# comments aside), and then the cached build no longer counts.
recipe=$( { printf '%s\n' "${coin_options[@]}"; grep -v '^[[:space:]]*#' "$toolchain"; } \
          | sha256sum | cut -c1-16)

# --- what the build needs ----------------------------------------------------
missing_packages g++-mingw-w64-x86-64-posix cmake make dpkg-dev libboost-dev
[ ${#missing[@]} -eq 0 ] \
  || die "missing packages: ${missing[*]} (install them: apt-get install ${missing[*]})"

root="${QUENDAR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quendar}/coin-windows"
if [ "$mode" = build ]; then
  mkdir -p "$root"
  # One build at a time: a second caller waits, then finds the first one's
  # result. The lock covers the source index below too.
  exec 9>"$root/.lock"
  if ! flock -n 9; then
    say "another build of Coin for Windows is running; waiting for it"
    flock 9
  fi
fi

# --- which coin3 apt would fetch ----------------------------------------------
# From the machine's own source index (deb-src entries) when it has one.
# Many machines have none (Debian's container images, debootstrap and
# mmdebstrap roots): then from a source index of this script's own under the
# cache, made from the Debian archives apt already uses for packages, and
# seen by these apt-get calls alone; the machine's apt sources stay as they
# are. Its lists are updated before each build, never by --print-prefix.
sources="$root/apt-sources"
apt_sources=(-o "Dir::Etc::sourcelist=$sources/sources.list" -o "Dir::Etc::sourceparts=$sources/none"
             -o "Dir::State::Lists=$sources/lists" -o "Dir::Cache=$sources/cache")
root_apt=()
# apt's _apt user cannot enter a root-owned home to write there: as root,
# apt fetches as root, and saying so spares the warning.
[ "$(id -u)" -ne 0 ] || root_apt=(-o APT::Sandbox::User=root)
apt_source=(apt-get "${root_apt[@]}")

private_sources() {
  local entries
  # Every Debian archive (by its Release file's Origin) and suite that apt
  # has a package index of main from. The $(...) are apt's fields, not the shell's.
  # shellcheck disable=SC2016
  entries=$(apt-get indextargets --format '$(TARGET_OF) $(ORIGIN) $(COMPONENT) $(REPO_URI) $(RELEASE)' \
            | awk '$1 == "deb" && $2 == "Debian" && $3 == "main" { print $4, $5 }' | sort -u)
  [ -n "$entries" ] \
    || die "apt knows no Debian archive to fetch coin3's source from: run apt-get update, then run this again"
  mkdir -p "$sources/none" "$sources/lists/partial" "$sources/cache/archives/partial"
  printf '%s\n' "$entries" \
    | awk '{ print "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " $1 " " $2 " main" }' \
    >"$sources/sources.list"
  say "the machine's apt has no coin3 source; fetching Debian's source index into $sources"
  LC_ALL=C apt-get "${root_apt[@]}" "${apt_sources[@]}" -qq update >"$sources/update.log" 2>&1 || {
    cat "$sources/update.log" >&2
    die "could not fetch Debian's source index (see above): check the network connection (or proxy)"
  }
}

if ! uris=$(LC_ALL=C apt-get source --print-uris coin3 2>&1); then
  case "$uris" in
    *"deb-src"*|*"Unable to find a source package"*)
      [ "$mode" = print ] || private_sources
      [ -f "$sources/sources.list" ] \
        || die "no finished Coin build, and apt has no coin3 source to name its version: run bash $here/$me"
      apt_source+=("${apt_sources[@]}")
      uris=$(LC_ALL=C "${apt_source[@]}" source --print-uris coin3 2>&1) || {
        printf '%s\n' "$uris" >&2
        die "Debian's source index names no coin3 (see above)"
      } ;;
    *)
      printf '%s\n' "$uris" >&2
      die "apt-get source --print-uris coin3 failed (see above)" ;;
  esac
fi
dsc=$(printf '%s\n' "$uris" | awk '$2 ~ /^coin3_.*\.dsc$/ && !n++ {print $2}')
[ -n "$dsc" ] || die "could not read the coin3 source version from apt-get source --print-uris"
version=${dsc#coin3_}
version=${version%.dsc}

prefix="$root/$version"

cached() {
  [ -f "$prefix/build-info.txt" ] && [ -f "$prefix/bin/libCoin-80c.dll" ] \
    && grep -qx "recipe: $recipe" "$prefix/build-info.txt"
}

if [ "$mode" = print ]; then
  cached || die "no finished Coin build for coin3 $version in $root: run bash $here/$me"
  echo "$prefix"
  exit 0
fi

if cached; then
  say "Coin for Windows (coin3 $version) is cached"
  echo "$prefix"
  exit 0
fi

# Holding the lock, any work folder left is from a build that was killed.
rm -rf "$root"/.work.*
work=$(mktemp -d "$root/.work.XXXXXX")
log="$work/build.log"
# Each step runs in a session of its own, so that a stop (Ctrl-C, kill, a
# time-out) ends the compilers with it instead of leaving them orphaned.
child=
logged() {
  setsid "$@" >>"$log" 2>&1 </dev/null &
  child=$!
  local rc=0
  wait "$child" || rc=$?
  child=
  return "$rc"
}
stop() {
  [ -z "$child" ] || { kill -TERM -- "-$child" 2>/dev/null; wait "$child" 2>/dev/null; }
  say "stopped; the cache is as it was"
  exit "$1"
}
trap 'rm -rf "$work"' EXIT
trap 'stop 130' INT
trap 'stop 143' TERM
cd "$work"
failed() {
  tail -n 40 "$log" >&2 || true
  cp "$log" "$root/failed-$version.log" 2>/dev/null || true
  die "$1; the last lines are above, the whole log is $root/failed-$version.log"
}

# --- the source, with Debian's patches -----------------------------------------
say "fetching coin3 $version source into $work"
logged "${apt_source[@]}" source -qq --download-only coin3 \
  || failed "could not download the coin3 source (check the network connection or proxy)"
[ -f "$work/$dsc" ] || failed "apt fetched another coin3 than the $dsc it announced"
logged dpkg-source --skip-patches -x "$work/$dsc" "$work/src" \
  || failed "dpkg-source could not unpack $dsc"
series="$work/src/debian/patches/series"
count=0
if [ -f "$series" ]; then
  while read -r patch opts; do
    case "$patch" in ""|"#"*) continue ;; esac
    strip=-p1
    case "$opts" in -p[0-9]*) strip=${opts%% *} ;; esac
    logged patch -d "$work/src" "$strip" --batch --forward -i "$work/src/debian/patches/$patch" \
      || failed "Debian's patch $patch does not apply"
    count=$((count + 1))
  done <"$series"
fi
say "applied $count Debian patches in series order"

# --- include shims, outside the source ------------------------------------------
# Boost: header-only, used inside Coin. /usr/include itself must not reach the
# cross compiler (glibc's headers would shadow mingw's), so a folder of ours
# holds only a link to /usr/include/boost.
# WinSock2.h: Coin's check of struct timeval names the header so, as MSVC ships
# it; mingw's is winsock2.h, and Linux file names are case-sensitive. A failed
# check leaves SbTime.cpp without the type of tv_sec. The shim includes the
# real header, and only Coin's configure checks see it.
shim="$work/shim"
mkdir -p "$shim"
ln -s /usr/include/boost "$shim/boost"
printf '#include <winsock2.h>\n' >"$shim/WinSock2.h"

# --- configure, build, install ----------------------------------------------------
say "configuring Coin for x86_64-w64-mingw32 (recipe $recipe)"
logged cmake -S "$work/src" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBoost_INCLUDE_DIR="$shim" -DBoost_NO_BOOST_CMAKE=ON \
  -DCMAKE_REQUIRED_FLAGS="-I$shim" \
  "${coin_options[@]}" \
  || failed "configuring Coin failed"

jobs=$(nproc)
say "building Coin with -j$jobs (10 to 12 minutes of CPU time)"
logged cmake --build "$work/build" -j"$jobs" || failed "building Coin failed"

# Installed under the work folder; the files name $prefix (Coin.pc) or are
# relocatable (the CMake config), so the finished tree is renamed into place.
stage="$work/install"
logged cmake --install "$work/build" --prefix "$stage" --strip \
  || failed "installing Coin failed"
[ -f "$stage/bin/libCoin-80c.dll" ] || failed "the build made no bin/libCoin-80c.dll"
{
  echo "source: coin3 $version"
  echo "recipe: $recipe"
  echo "compiler: $(x86_64-w64-mingw32-g++-posix --version | sed -n 1p)"
  echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
} >"$stage/build-info.txt"
cp "$log" "$stage/build.log"

# An older build of this version (another recipe) moves into the work folder,
# which goes away on exit.
[ ! -e "$prefix" ] || mv -T "$prefix" "$work/old"
mv -T "$stage" "$prefix"
rm -f "$root/failed-$version.log"
say "Coin for Windows (coin3 $version) installed; DLL $(du -h "$prefix/bin/libCoin-80c.dll" | cut -f1)"
echo "$prefix"
