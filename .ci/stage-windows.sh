#!/usr/bin/env bash
# CI stage: the Windows packages, in a fresh Debian 12 root of its own that
# holds a clean clone of the commit under test.
#  1. README's command `bash tools/setup.sh windows` there: it installs the
#     packages, builds Coin for Windows (or takes it from the cache, below),
#     cross-builds, runs every test of the Windows build under Wine (the
#     unit and exactness tests, and the window test on an Xvfb of the root's
#     own: the window "Glimra" opens, the fire is seen, the arrow keys move
#     the generator, closing the window ends with status 0), makes the zip
#     and the installer and tries both in a fresh Wine prefix.
#  2. The installer again, installed with /S into another fresh Wine prefix,
#     as a user gets it: its quendar-sim.exe must print the same bytes as
#     the Linux build's quendar-sim (in BUILT_ROOT, for 1 400 10 and
#     3 305 77), and its quendar.exe, under Wine on an Xvfb of the host, must
#     open the window "Glimra" and end with status 0 once it is closed the
#     way a window manager closes it.
#   .ci/stage-windows.sh [BUILT_ROOT]
# BUILT_ROOT is the root in which the setup stage built the Linux tree
# (/root/quendar/build); without it the byte comparison with the Linux
# build is left out (the exactness pins still hold). Run by .ci/run; run
# alone, it bootstraps its root itself. Needs root.
#
# Coin for Windows takes 10 to 12 minutes of CPU time to build. Where the
# machine still has it from an earlier run, it is taken from
# QUENDAR_CI_COIN_CACHE (default /var/cache/quendar-ci/coin-windows), bound
# at the root's ~/.cache/quendar/coin-windows: tools/build-coin-windows.sh
# builds again when the coin3 version or the build's recipe differs. Set
# QUENDAR_CI_COIN_CACHE= (empty) to build Coin in the root every time.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/lib.sh

command=(bash tools/setup.sh windows)
grep -q "^    ${command[*]}" README.md || { echo "ci: README.md no longer shows '${command[*]}'" >&2; exit 1; }

# Deadlines, seconds, on a loaded 2-core machine: the set-up with Coin's
# full build (about 25 minutes on an idle one); the installed program's
# window, Wine starting in a prefix it has never run in.
setup_deadline=3600
window_deadline=300

built=${1:-}
[ -z "$built" ] || [ -x "$built/root/quendar/build/programs/quendar-sim" ] ||
  { echo "ci: $built holds no Linux build (root/quendar/build/programs/quendar-sim)" >&2; exit 2; }
coin_cache=${QUENDAR_CI_COIN_CACHE-/var/cache/quendar-ci/coin-windows}
# The root, the host's X server for the installed program's window, and git
# for the clone.
ci_install mmdebstrap bubblewrap xvfb python3-xlib git

# Under CI_WORK when .ci/run gives one: its end removes whatever is left there.
root=$(mktemp -d "${CI_WORK:-${TMPDIR:-/tmp}}/root-windows.XXXXXX")
cleanup() {
  phase_failed
  stop_window_run
  .ci/fresh-root.sh destroy "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

.ci/fresh-root.sh create "$root" bookworm
.ci/fresh-root.sh clone "$root"
binds=()
if [ -n "$coin_cache" ]; then
  mkdir -p "$coin_cache"
  binds=(--bind "$coin_cache:/root/.cache/quendar/coin-windows")
  echo "ci: Coin for Windows from the cache $coin_cache when it holds this version's build"
fi

phase windows-setup timeout --kill-after=60 "$setup_deadline" \
  .ci/fresh-root.sh run "$root" "${binds[@]}" -- "${command[@]}"

# --- the installer as a user gets it -------------------------------------------
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$root/root/quendar/build-windows/CPackConfig.cmake")
[ -n "$name" ] && [ -f "$root/root/quendar/build-windows/$name.exe" ] || { echo "ci: no installer in build-windows" >&2; exit 1; }
cases=("1 400 10" "3 305 77")
mkdir -p "$root/root/linux"
if [ -n "$built" ]; then
  for c in "${cases[@]}"; do
    .ci/fresh-root.sh run "$built" -- sh -c "build/programs/quendar-sim $c" >"$root/root/linux/${c// /-}.txt"
  done
fi
# In the root: Wine as the Windows build's tests run it, in a prefix of
# its own, made without a display before anything else runs in it.
wine_env=(env WINEPREFIX=/root/installed WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d")
wine=(/usr/lib/wine/wine64)
installer_as_user_gets_it() {
  .ci/fresh-root.sh run "$root" -- "${wine_env[@]}" sh -c \
    "${wine[*]} wineboot --init >/dev/null 2>&1 && ${wine[*]} 'build-windows/$name.exe' /S && wineserver -w"
  local c
  for c in "${cases[@]}"; do
    .ci/fresh-root.sh run "$root" -- "${wine_env[@]}" "${wine[@]}" 'C:\Program Files\quendar\quendar-sim.exe' $c \
      >"$root/root/installed-${c// /-}.txt"
    if [ -n "$built" ]; then
      cmp "$root/root/linux/${c// /-}.txt" "$root/root/installed-${c// /-}.txt" ||
        { echo "ci: the installed quendar-sim.exe $c prints other bytes than the Linux build's" >&2; return 1; }
    fi
  done
  if [ -n "$built" ]; then
    echo "ci: installed with /S; its quendar-sim.exe prints the Linux build's bytes for 1 400 10 and 3 305 77"
  fi
  run_and_close_window "$root" "$window_deadline" "${wine_env[@]}" "${wine[@]}" 'C:\Program Files\quendar\quendar.exe'
}
phase windows-installed installer_as_user_gets_it
