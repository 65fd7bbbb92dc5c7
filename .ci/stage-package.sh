#!/usr/bin/env bash
# CI stage: the Debian package of one release, made as the README makes it,
# made again in another fresh root, and then tried as a user gets it.
#   .ci/stage-package.sh RELEASE [ROOT]
# RELEASE is bookworm (Debian 12) or trixie (Debian 13). The package is made
# in a fresh root of RELEASE in which the README's set-up commands have
# built the tree:
#   - ROOT, when the setup stage has built it (.ci/stage-setup.sh RELEASE
#     ROOT): the programs in /root/quendar/build-release, with Debian's
#     hardening, and the tested tree in /root/quendar/build. Run by .ci/run
#     so.
#   - Otherwise a fresh root of the stage's own: made at ROOT and left there
#     when ROOT is given (the caller destroys it), else a temporary one. The
#     README's run command builds the programs there (its window closed the
#     way a window manager closes it), and the programs' plain build (the
#     test command's flags, without its tests) stands in for the tested one.
# There: bring the programs' build up to date, make the package as
# README.md says, require lintian to find no error and no warning in it, and
# run the plain build's quendar-sim for reference. The package stays in the
# root's /root/quendar/build-release (left with the root when ROOT is given).
# Then the package again from the same commit, in a second fresh root of
# RELEASE that runs the README's run command (its window closed as a window
# manager does) and the same cpack: the two .deb files must be the same bytes.
# Then, in a third fresh root that gets nothing but the package (apt-get
# install ./quendar_*.deb), check that
#   - quendar-sim 1 400 10 prints the plain build's 400 lines, byte for byte
#     (the hardening changes no output);
#   - /usr/bin/quendar opens its window "Glimra" on an X server of the host
#     and exits 0 when the window manager's close request comes;
#   - man quendar and man quendar-sim render without a warning;
#   - the desktop entry passes desktop-file-validate and its icon is there.
# man-db and desktop-file-utils are installed only after the first two checks:
# they bring libraries of their own, which could otherwise hide one the
# package fails to depend on. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/lib.sh

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: .ci/stage-package.sh RELEASE [ROOT]" >&2; exit 2; }
release=$1
# The roots, the host's X server for the windows, and git for the clones.
ci_install mmdebstrap bubblewrap xvfb python3-xlib git
run_command=(bash tools/setup.sh run)
# Seconds to wait for a window: a loaded 2-core machine starting Qt and
# Mesa's software GL in a root it has never run in; for the run command, its
# packages and build first.
window_deadline=300
run_deadline=1800

fail() { echo "PACKAGE FAILED ($release): $*" >&2; exit 1; }

# Under CI_WORK when .ci/run gives one: its end removes whatever is left there.
work=$(mktemp -d "${CI_WORK:-${TMPDIR:-/tmp}}/package-$release.XXXXXX")
root=${2:-$work/root}
built_by_setup=
[ ! -x "$root/root/quendar/build/programs/quendar-sim" ] || built_by_setup=1
again=$work/again
installed_root=$work/installed
cleanup() {
  local status=$?
  phase_failed
  stop_window_run
  # The temporary root too, when there is one; refuses, like every
  # destroy, while anything is mounted below.
  .ci/fresh-root.sh destroy "$work" || status=1
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# run_command_root ROOT: a fresh root of RELEASE at ROOT with a clone of the
# commit, in which the README's run command has built the programs; its
# window must open and the command end with status 0 once it is closed.
run_command_root() {
  .ci/fresh-root.sh create "$1" "$release"
  .ci/fresh-root.sh clone "$1"
  run_and_close_window "$1" "$run_deadline" "${SETUP_ENV[@]}" "${run_command[@]}" ||
    fail "the run command failed in $1"
}

# make_package ROOT: the README's package command in ROOT, after its run
# command has built build-release there; prints the package's path.
readme_package="apt-get install -y -q --no-install-recommends dpkg-dev file && (cd build-release && cpack -G DEB)"
grep -qF "sudo ${readme_package/-y -q --no-install-recommends /}" README.md ||
  fail "README.md no longer shows: sudo ${readme_package/-y -q --no-install-recommends /}"
make_package() {
  local debs
  rm -f "$1"/root/quendar/build-release/quendar_*.deb
  .ci/fresh-root.sh run "$1" --env DEBIAN_FRONTEND=noninteractive -- sh -c "apt-get update -q && $readme_package" >&2
  debs=("$1"/root/quendar/build-release/quendar_*_amd64.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single quendar_*_amd64.deb in $1"
  echo "${debs[0]}"
}

# The package in the first root, from its hardened build of the programs,
# and lintian on it; the plain build's quendar-sim 1 400 10 for reference.
first='' deb=''
package() {
  .ci/fresh-root.sh run "$root" -- sh -c 'cmake --preset release && cmake --build --preset release -j2'
  first=$(make_package "$root")
  deb=$(basename "$first")
  dpkg-deb --info "$first" | sed 's/^/    /'
  if [ -z "$built_by_setup" ]; then
    .ci/fresh-root.sh run "$root" -- sh -c \
      'cmake --preset default -DQUENDAR_BUILD_TESTS=OFF && cmake --build --preset default -j2 --target quendar-sim'
  fi
  .ci/fresh-root.sh run "$root" -- sh -c 'build/programs/quendar-sim 1 400 10 > build/quendar-sim-1-400-10.txt'

  echo "ci: lintian on $deb: no error, no warning"
  # For the log every tag, the notes (I:) too, each explained; only errors and
  # warnings fail the stage.
  .ci/fresh-root.sh run "$root" --env DEBIAN_FRONTEND=noninteractive -- \
    apt-get install -y -q --no-install-recommends lintian
  .ci/fresh-root.sh run "$root" -- sh -c "lintian --info --display-info --fail-on error,warning build-release/$deb" ||
    fail "lintian finds errors or warnings in $deb"
}

# The same commit built and packaged again in a second fresh root: the same
# bytes.
package_again() {
  local other
  run_command_root "$again"
  other=$(make_package "$again")
  echo "    $(sha256sum < "$first" | cut -d ' ' -f 1)  $deb of the first root"
  echo "    $(sha256sum < "$other" | cut -d ' ' -f 1)  $deb of a second fresh root"
  cmp "$first" "$other" || fail "two builds of one commit gave two different packages"
  .ci/fresh-root.sh destroy "$again"
}

# The package installed alone in a third fresh root, and tried there.
package_installed() {
  local r=$installed_root page text
  .ci/fresh-root.sh create "$r" "$release"
  # The run's working directory; the source is not needed there.
  mkdir -p "$r/root/quendar"
  cp "$first" "$r/root/quendar/"
  # Without recommended packages: the package's own dependencies must be enough.
  .ci/fresh-root.sh run "$r" --env DEBIAN_FRONTEND=noninteractive -- \
    sh -c "apt-get update -q && apt-get install -y -q --no-install-recommends ./$deb"

  echo "ci: quendar-sim 1 400 10 against the build's"
  .ci/fresh-root.sh run "$r" -- sh -c 'quendar-sim 1 400 10 > installed-1-400-10.txt'
  [ "$(wc -l < "$r/root/quendar/installed-1-400-10.txt")" -eq 400 ] || fail "quendar-sim printed no 400 lines"
  cmp "$root/root/quendar/build/quendar-sim-1-400-10.txt" "$r/root/quendar/installed-1-400-10.txt" ||
    fail "the installed quendar-sim prints other lines than the build's"

  echo "ci: /usr/bin/quendar opens its window on the host's display and exits 0 when closed"
  run_and_close_window "$r" "$window_deadline" /usr/bin/quendar ||
    fail "/usr/bin/quendar did not open its window and exit 0 when it was closed"

  echo "ci: manual pages and desktop entry"
  .ci/fresh-root.sh run "$r" --env DEBIAN_FRONTEND=noninteractive -- \
    apt-get install -y -q --no-install-recommends man-db desktop-file-utils
  for page in quendar quendar-sim; do
    .ci/fresh-root.sh run "$r" --env MANWIDTH=80 -- \
      sh -c "man --warnings $page > $page.txt 2> $page.warnings"
    text=$r/root/quendar/$page.txt
    if [ -s "$r/root/quendar/$page.warnings" ]; then
      cat "$r/root/quendar/$page.warnings" >&2
      fail "man $page warns"
    fi
    grep -q "^NAME" "$text" && grep -q "$page - " "$text" || fail "man $page shows no page"
  done
  # head reads the file itself: under pipefail, a writer cut off by head would fail the stage.
  head -n 12 "$r/root/quendar/quendar.txt" | sed 's/^/    /'
  .ci/fresh-root.sh run "$r" -- desktop-file-validate /usr/share/applications/quendar.desktop ||
    fail "the desktop entry does not validate"
  # shellcheck disable=SC2016
  .ci/fresh-root.sh run "$r" -- sh -c \
    'test "$(command -v quendar)" = /usr/bin/quendar && for s in 16 22 24 32 48 64 128 256; do
       test -s /usr/share/icons/hicolor/${s}x$s/apps/quendar.png || exit 1; done' ||
    fail "quendar is not on the PATH, or an icon is missing"
}

if [ -n "$built_by_setup" ]; then
  echo "ci: $root, built by the setup stage"
else
  phase "$release-run" run_command_root "$root"
fi
phase "$release-package" package
phase "$release-again" package_again
phase "$release-installed" package_installed
if [ -n "${2:-}" ]; then
  echo "ci: passed; the package is $root/root/quendar/build-release/$deb"
else
  echo "ci: passed"
fi
