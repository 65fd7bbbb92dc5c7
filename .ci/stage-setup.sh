#!/usr/bin/env bash
# CI stage: the README's two set-up commands in a fresh Debian 12 root that
# holds a clean clone of the commit under test and nothing else.
#  1. The run command, against an Xvfb of the host: the window titled
#     "Glimra" must open, and the command must end with status 0 once the
#     window is closed the way a window manager closes it.
#  2. Then the test command in the same root, which installs the rest: every
#     test must pass.
#   .ci/stage-setup.sh [ROOT]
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

if [ $# -ge 1 ]; then
  root=$1
  keep_root=1
else
  root=$(mktemp -d "${CI_WORK:-${TMPDIR:-/tmp}}/root-setup.XXXXXX")
  keep_root=
fi
run_pid=
cleanup() {
  phase_failed
  if [ -n "$run_pid" ]; then
    kill "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
  stop_xvfb
  [ -n "$keep_root" ] || .ci/fresh-root.sh destroy "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

.ci/fresh-root.sh create "$root"
.ci/fresh-root.sh clone "$root"

# The run command in the root, its window on the host's Xvfb; closes the
# window once it appears and requires status 0.
run_and_close() {
  start_xvfb
  timeout --kill-after=60 "$run_deadline" .ci/fresh-root.sh run "$root" \
    --bind /tmp/.X11-unix:/tmp/.X11-unix --env "DISPLAY=$DISPLAY" -- "${run_command[@]}" &
  run_pid=$!
  /usr/bin/python3 .ci/close-window.py Glimra "$run_deadline" &
  local close_pid=$! first='' status=0
  wait -n -p first "$run_pid" "$close_pid" || status=$?
  if [ "$first" != "$close_pid" ]; then
    run_pid=
    kill "$close_pid" 2>/dev/null || true
    echo "ci: the run command ended (status $status) before its window was closed" >&2
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "ci: no window titled Glimra within $run_deadline s" >&2
    return 1
  fi
  status=0
  wait "$run_pid" || status=$?
  run_pid=
  stop_xvfb
  if [ "$status" -ne 0 ]; then
    echo "ci: the run command ended with status $status after its window was closed; 0 expected" >&2
    return 1
  fi
  echo "ci: the window opened and was closed; the run command ended with status 0"
}

phase run-command run_and_close
phase test-command timeout --kill-after=60 "$test_deadline" .ci/fresh-root.sh run "$root" -- "${test_command[@]}"
