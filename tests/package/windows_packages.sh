#!/usr/bin/env bash
# The Windows packages as a user gets them, tried under Wine:
#   bash tests/package/windows_packages.sh [BUILD_DIR]     (default build-windows)
# after cpack has made them in BUILD_DIR (tools/setup.sh windows does both).
#  1. The zip: one folder, quendar-<version>-win64, with quendar.exe,
#     quendar-sim.exe, the licences, and only DLLs that a program or another
#     DLL there imports (objdump -p). Unpacked into a new folder whose path
#     has a space, its quendar-sim.exe runs in a fresh Wine prefix with no
#     WINEPATH, so a DLL missing from the zip stops it, and prints the bytes
#     pinned in tests/exact for a few runs.
#  2. The installer, in the same prefix afterwards: a 64-bit program that
#     /S installs without a question into C:\Program Files\quendar, with
#     quendar.lnk in the Start menu and an entry in Apps (the uninstall key);
#     the installed quendar-sim.exe prints the pinned bytes; the uninstaller,
#     with /S, takes programs, link and entry away again.
# The prefix and the unpacked zip are made anew in BUILD_DIR/package-test/
# on each run and left there to look at. Needs wine64, python3 and
# binutils-mingw-w64-x86-64.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build-windows}
test_dir=$build/package-test
started=$SECONDS
say() { echo "== windows packages [$((SECONDS - started)) s]: $*"; }
fail() { echo "WINDOWS PACKAGES FAILED: $*" >&2; exit 1; }

# The packages' name and the Wine the build's tests use, from the build.
[ -f "$build/CPackConfig.cmake" ] || fail "$build is no configured Windows build"
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
wine=$(sed -n 's/^WINE_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")
[ -n "$name" ] && [ -x "$wine" ] || fail "no package name or no Wine in $build's configuration"
zip=$build/$name.zip
installer=$build/$name.exe
[ -f "$zip" ] && [ -f "$installer" ] || fail "no $zip and $installer: run cpack in $build first"
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")

# The runs and their SHA-256, from the exactness table (name|G,N,STEPS|sha256|kind).
cases=(1x400x0 3x305x77 2x300x1000)
pin() {
  sed -n "s/^ *\"$1|\([0-9,]*\)|\([0-9a-f]\{64\}\)|.*/\1 \2/p" tests/exact/CMakeLists.txt
}

rm -rf "$test_dir"
mkdir -p "$test_dir/new folder"
test_dir=$(cd "$test_dir" && pwd)
export WINEPREFIX=$test_dir/wineprefix
# No debug channels; no offer to install Mono or Gecko; no menu entries for
# the installer's shortcuts on this machine's own desktop.
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset WINEPATH DISPLAY WAYLAND_DISPLAY
win() { timeout --kill-after=30 300 "$wine" "$@"; }

# check_sim LABEL EXE: EXE (a Windows path, or a path here) against the pins.
check_sim() {
  local label=$1 exe=$2 c run sha got
  for c in "${cases[@]}"; do
    read -r run sha < <(pin "$c") || fail "tests/exact has no run $c any more"
    win "$exe" ${run//,/ } >"$test_dir/out.txt" ||
      fail "$label quendar-sim.exe ${run//,/ } ended with status $?"
    got=$(sha256sum <"$test_dir/out.txt" | cut -d' ' -f1)
    [ "$got" = "$sha" ] || fail "$label quendar-sim.exe ${run//,/ } prints other bytes than pinned (sha256 $got)"
  done
  say "$label quendar-sim.exe prints the pinned bytes for ${cases[*]}"
}

say "a fresh Wine prefix"
timeout 600 "$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot --init failed"
"$wineserver" -w

# --- the zip ------------------------------------------------------------------
/usr/bin/python3 - "$zip" "$name" <<'EOF' || fail "$zip does not hold what it should (see above)"
import sys, zipfile
path, top = sys.argv[1], sys.argv[2] + "/"
names = [n for n in zipfile.ZipFile(path).namelist() if not n.endswith("/")]
wrong = [n for n in names if not n.startswith(top)]
files = {n[len(top):] for n in names if n.startswith(top)}
needed = {"quendar.exe", "quendar-sim.exe", "licenses/README.txt"}
if wrong or not needed <= files:
    sys.exit("outside %s: %s; missing: %s" % (top, wrong, sorted(needed - files)))
EOF
(cd "$test_dir/new folder" && cmake -E tar xf "$OLDPWD/$zip")
unpacked="$test_dir/new folder/$name"
imports=$(for f in "$unpacked"/*.exe "$unpacked"/*.dll; do
            x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\tDLL Name: //p'
          done | tr 'A-Z' 'a-z' | sort -u)
for dll in "$unpacked"/*.dll; do
  base=$(basename "$dll" | tr 'A-Z' 'a-z')
  grep -qxF "$base" <<<"$imports" || fail "the zip holds $(basename "$dll"), which nothing in it imports"
done
say "the zip holds $(cd "$unpacked" && echo *.exe *.dll) and licenses/"
check_sim "the unpacked zip's" "$unpacked/quendar-sim.exe"

# --- the installer ----------------------------------------------------------------
x86_64-w64-mingw32-objdump -f "$installer" | grep -q 'file format pei-x86-64' ||
  fail "$installer is no 64-bit program"
program_files="$WINEPREFIX/drive_c/Program Files/quendar"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/quendar"
apps_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\quendar'
win "$installer" /S || fail "$installer /S ended with status $?"
"$wineserver" -w
for f in quendar.exe quendar-sim.exe Uninstall.exe licenses/README.txt; do
  [ -f "$program_files/$f" ] || fail "the installer put no $f into C:\\Program Files\\quendar"
done
[ -f "$menu/quendar.lnk" ] || fail "the installer made no Start-menu entry quendar.lnk"
entry=$(win reg query "$apps_key" | tr -d '\r') || fail "the installer made no Apps entry ($apps_key)"
grep -q 'UninstallString.*Uninstall\.exe' <<<"$entry" || fail "the Apps entry names no uninstaller: $entry"
say "installed with /S into C:\\Program Files\\quendar, with quendar.lnk in the Start menu and an Apps entry"
check_sim "the installed" 'C:\Program Files\quendar\quendar-sim.exe'

# The uninstaller copies itself away and returns at once: wineserver -w
# waits for the copy.
win 'C:\Program Files\quendar\Uninstall.exe' /S || fail "the uninstaller /S ended with status $?"
"$wineserver" -w
[ ! -e "$program_files/quendar.exe" ] || fail "the uninstaller left C:\\Program Files\\quendar\\quendar.exe"
[ ! -e "$menu/quendar.lnk" ] || fail "the uninstaller left the Start-menu entry"
! win reg query "$apps_key" >/dev/null 2>&1 || fail "the uninstaller left the Apps entry"
say "the uninstaller /S took them away again; passed"
