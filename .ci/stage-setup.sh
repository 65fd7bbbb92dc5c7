#!/usr/bin/env bash
# CI stage: the README's two set-up commands in a fresh Debian root of
# RELEASE (bookworm: Debian 12, trixie: Debian 13) that holds a clean clone
# of the commit under test and nothing else.
#  1. The run command, against an Xvfb of the host: the window titled
#     "Glimra" must open, and the command must end with status 0 once the
#     window is closed the way a window manager closes it.
#  2. Then the test command in the same root, which installs the rest: every
#     test must pass.
#   .ci/stage-setup.sh RELEASE [ROOT]
# With ROOT, the fresh root is made there and left, built, for later stages
# (the caller destroys it); without, it is a temporary one. Run by .ci/run;
# run alone, it bootstraps its root itself. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/lib.sh

run_command=(bash tools/setup.sh run)
test_command=(bash tools/setup.sh test)
for command in "${run_command[*]}" "${test_command[*]}"; do
  grep -q "^    $command" README.md || { echo "ci: README.md no longer shows '$command'" >&2; exit 1; }
done

# Overall deadlines, seconds, on a loaded 2-core machine: packages, build and
# the window for the run command; packages, builds and every test for the
# test command.
run_deadline=1800
test_deadline=3600

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: .ci/stage-setup.sh RELEASE [ROOT]" >&2; exit 2; }
release=$1
# The root, the host's X server for the window, and git for the clone.
ci_install mmdebstrap bubblewrap xvfb python3-xlib git
if [ $# -ge 2 ]; then
  root=$2
  keep_root=1
else
  root=$(mktemp -d "${CI_WORK:-${TMPDIR:-/tmp}}/root-setup.XXXXXX")
  keep_root=
fi
cleanup() {
  phase_failed
  stop_window_run
  [ -n "$keep_root" ] || .ci/fresh-root.sh destroy "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

.ci/fresh-root.sh create "$root" "$release"
.ci/fresh-root.sh clone "$root"

# The run command in the root, its window on the host's Xvfb: closed once
# it appears, and the command must then end with status 0.
phase "$release-run" run_and_close_window "$root" "$run_deadline" "${SETUP_ENV[@]}" "${run_command[@]}"
phase "$release-test" timeout --kill-after=60 "$test_deadline" .ci/fresh-root.sh run "$root" -- "${SETUP_ENV[@]}" "${test_command[@]}"
