#!/usr/bin/env bash
# CI stage: the Debian package of one release, made as the README makes it,
# made again in another fresh root, and then tried as a user gets it.
#   .ci/stage-package.sh RELEASE BUILT_ROOT
# BUILT_ROOT is the fresh root of RELEASE in which the README's two set-up
# commands have built the programs (/root/quendar/build-release, with
# Debian's hardening) and built and tested the tree (/root/quendar/build).
# There: install what cpack and lintian need, bring the programs' build up
# to date, make the package as README.md says, require lintian to find no
# error and no warning in it, and run the tested build's quendar-sim for
# reference.
# Then the package again from the same commit, in a fresh root of RELEASE
# that runs the README's run command (its window closed as a window manager
# does) and the same cpack: the two .deb files must be the same bytes.
# Then, in a third fresh root that gets nothing but the package (apt-get
# install ./quendar_*.deb), check that
#   - quendar-sim 1 400 10 prints the tested build's 400 lines, byte for byte
#     (the hardening changes no output);
#   - /usr/bin/quendar opens its window "Glimra" on an X server of the host
#     and exits 0 when the window manager's close request comes;
#   - man quendar and man quendar-sim render without a warning;
#   - the desktop entry passes desktop-file-validate and its icon is there.
# man-db and desktop-file-utils are installed only after the first two checks:
# they bring libraries of their own, which could otherwise hide one the
# package fails to depend on. The package is left in build-package/RELEASE/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
fresh=$here/fresh-root.sh
. "$here/lib.sh"

[ $# -eq 2 ] || { echo "usage: .ci/stage-package.sh RELEASE BUILT_ROOT" >&2; exit 2; }
release=$1
built=$2
build=$built/root/quendar/build
out=$repo/build-package/$release
# Seconds to wait for a window: a loaded 2-core machine starting Qt and
# Mesa's software GL in a root it has never run in; for the run command, its
# packages and build first.
window_deadline=300
run_deadline=1800

# Under CI_WORK when .ci/run gives one: its end removes whatever is left there.
work=$(mktemp -d "${CI_WORK:-${TMPDIR:-/tmp}}/package-$release.XXXXXX")
again=$work/again
second=$work/root
cleanup() {
  local status=$?
  stop_window_run
  for root in "$again" "$second"; do
    [ ! -d "$root" ] || "$fresh" destroy "$root" || status=1
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

started=$SECONDS
progress() { echo "== package $release [$((SECONDS - started)) s]: $*"; }
fail() { echo "PACKAGE FAILED ($release): $*" >&2; exit 1; }

# make_package ROOT: the README's package command in ROOT, after its run
# command has built build-release there; prints the package's path.
readme_package="apt-get install -y -q --no-install-recommends dpkg-dev file && (cd build-release && cpack -G DEB)"
grep -qF "sudo ${readme_package/-y -q --no-install-recommends /}" "$repo/README.md" ||
  fail "README.md no longer shows: sudo ${readme_package/-y -q --no-install-recommends /}"
make_package() {
  local debs
  rm -f "$1"/root/quendar/build-release/quendar_*.deb
  "$fresh" run "$1" --env DEBIAN_FRONTEND=noninteractive -- sh -c "apt-get update -q && $readme_package" >&2
  debs=("$1"/root/quendar/build-release/quendar_*_amd64.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single quendar_*_amd64.deb in $1"
  echo "${debs[0]}"
}

progress "making the package in the built root, from its hardened build of the programs"
"$fresh" run "$built" -- sh -c 'cmake --preset release && cmake --build --preset release -j2'
first=$(make_package "$built")
"$fresh" run "$built" -- sh -c 'build/programs/quendar-sim 1 400 10 > build/quendar-sim-1-400-10.txt'
deb=$(basename "$first")
mkdir -p "$out"
cp "$first" "$out/"
dpkg-deb --info "$out/$deb" | sed 's/^/    /'

progress "lintian on $deb: no error, no warning"
# For the log every tag, the notes (I:) too, each explained; only errors and
# warnings fail the stage.
"$fresh" run "$built" --env DEBIAN_FRONTEND=noninteractive -- \
  apt-get install -y -q --no-install-recommends lintian
"$fresh" run "$built" -- sh -c "lintian --info --display-info --fail-on error,warning build-release/$deb" ||
  fail "lintian finds errors or warnings in $deb"

progress "the same commit built and packaged again in a fresh root: the same bytes"
"$fresh" create "$again" "$release"
"$fresh" clone "$again"
run_and_close_window "$again" "$run_deadline" "${SETUP_ENV[@]}" bash tools/setup.sh run ||
  fail "the run command failed in the second root"
other=$(make_package "$again")
echo "    $(sha256sum < "$first" | cut -d ' ' -f 1)  $deb of the setup stage's root"
echo "    $(sha256sum < "$other" | cut -d ' ' -f 1)  $deb of a second fresh root"
cmp "$first" "$other" || fail "two builds of one commit gave two different packages"
"$fresh" destroy "$again"

progress "installing $deb alone in a third fresh root"
"$fresh" create "$second" "$release"
# The run's working directory; the source is not needed there.
mkdir -p "$second/root/quendar"
cp "$out/$deb" "$second/root/quendar/"
# Without recommended packages: the package's own dependencies must be enough.
"$fresh" run "$second" --env DEBIAN_FRONTEND=noninteractive -- \
  sh -c "apt-get update -q && apt-get install -y -q --no-install-recommends ./$deb"

progress "quendar-sim 1 400 10 against the build's"
"$fresh" run "$second" -- sh -c 'quendar-sim 1 400 10 > installed-1-400-10.txt'
[ "$(wc -l < "$second/root/quendar/installed-1-400-10.txt")" -eq 400 ] || fail "quendar-sim printed no 400 lines"
cmp "$build/quendar-sim-1-400-10.txt" "$second/root/quendar/installed-1-400-10.txt" ||
  fail "the installed quendar-sim prints other lines than the build's"

progress "/usr/bin/quendar opens its window on the host's display and exits 0 when closed"
run_and_close_window "$second" "$window_deadline" /usr/bin/quendar ||
  fail "/usr/bin/quendar did not open its window and exit 0 when it was closed"

progress "manual pages and desktop entry"
"$fresh" run "$second" --env DEBIAN_FRONTEND=noninteractive -- \
  apt-get install -y -q --no-install-recommends man-db desktop-file-utils
for page in quendar quendar-sim; do
  "$fresh" run "$second" --env MANWIDTH=80 -- \
    sh -c "man --warnings $page > $page.txt 2> $page.warnings"
  text=$second/root/quendar/$page.txt
  if [ -s "$second/root/quendar/$page.warnings" ]; then
    cat "$second/root/quendar/$page.warnings" >&2
    fail "man $page warns"
  fi
  grep -q "^NAME" "$text" && grep -q "$page - " "$text" || fail "man $page shows no page"
done
# head reads the file itself: under pipefail, a writer cut off by head would fail the stage.
head -n 12 "$second/root/quendar/quendar.txt" | sed 's/^/    /'
"$fresh" run "$second" -- desktop-file-validate /usr/share/applications/quendar.desktop ||
  fail "the desktop entry does not validate"
"$fresh" run "$second" -- sh -c \
  'test "$(command -v quendar)" = /usr/bin/quendar && for s in 16 22 24 32 48 64 128 256; do
     test -s /usr/share/icons/hicolor/${s}x$s/apps/quendar.png || exit 1; done' ||
  fail "quendar is not on the PATH, or an icon is missing"

progress "passed; $out/$deb"
