# shellcheck shell=bash
# Helpers for .ci/run and its stages (sourced, never run): host packages, and
# a program's window opened and closed in a fresh root on a private X server
# of the host. With them, those the set-up shares (tools/lib.sh): which
# packages are missing, and `phase`, the wall time of each phase.

CI_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/lib.sh
. "$CI_DIR/../tools/lib.sh"

# ci_install PACKAGE...: installs on the host those of PACKAGE that are missing.
# Every stage asks for what it needs itself, so that each runs alone.
ci_install() {
  local missing
  missing_packages "$@"
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "ci: installing on the host: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# SETUP_ENV: the set-up commands' environment in a root. QUENDAR_QT, when
# set for CI, goes on to tools/setup.sh there (QUENDAR_QT=5 tries Qt 5 on a
# release whose default is Qt 6).
SETUP_ENV=(env)
[ -z "${QUENDAR_QT:-}" ] || SETUP_ENV+=("QUENDAR_QT=$QUENDAR_QT")

# The X helpers of the window tests, as a command: a private Xvfb around a
# command (with-xvfb) and the close request to a window (close-window).
XWINDOW=$(dirname "$CI_DIR")/tests/support/xwindow.py

# run_and_close_window ROOT DEADLINE COMMAND...: runs COMMAND in the fresh
# root ROOT with its window on a private Xvfb of the host; once a window
# titled "Glimra" appears, closes it the way a window manager does, and
# requires COMMAND to end with status 0 then. DEADLINE, in seconds, bounds
# the whole. The caller's EXIT trap calls stop_window_run.
WINDOW_RUN_PID=
run_and_close_window() {
  local status=0
  # with-xvfb stops its Xvfb on every way out; the run itself needs
  # DISPLAY, which only a shell under it knows.
  # shellcheck disable=SC2016
  /usr/bin/python3 "$XWINDOW" with-xvfb -- bash -c '. "$0" && window_run "$@"' "$CI_DIR/lib.sh" "$@" &
  WINDOW_RUN_PID=$!
  wait "$WINDOW_RUN_PID" || status=$?
  WINDOW_RUN_PID=
  return "$status"
}

# window_run ROOT DEADLINE COMMAND...: run_and_close_window's work, on
# $DISPLAY. A TERM or INT (which with-xvfb passes on) ends both runs first.
window_run() {
  local root=$1 deadline=$2 run_pid close_pid first='' status=0
  shift 2
  trap 'kill "$run_pid" "$close_pid" 2>/dev/null; wait; exit 143' TERM
  trap 'kill "$run_pid" "$close_pid" 2>/dev/null; wait; exit 130' INT
  echo "ci: Xvfb on $DISPLAY"
  timeout --kill-after=60 "$deadline" "$CI_DIR/fresh-root.sh" run "$root" \
    --bind /tmp/.X11-unix:/tmp/.X11-unix --env "DISPLAY=$DISPLAY" -- "$@" &
  run_pid=$!
  /usr/bin/python3 "$XWINDOW" close-window Glimra "$deadline" &
  close_pid=$!
  wait -n -p first "$run_pid" "$close_pid" || status=$?
  local run_status close_status
  if [ "$first" = "$close_pid" ]; then
    close_status=$status
    if [ "$close_status" -ne 0 ]; then
      kill "$run_pid" 2>/dev/null || true
      wait "$run_pid" 2>/dev/null || true
      echo "ci: no window titled Glimra within $deadline s" >&2
      return 1
    fi
    run_status=0
    wait "$run_pid" || run_status=$?
  else
    # The program may end on the close request before the closer has exited:
    # the closer then has only its own exit left. Allow it 30 s for that.
    run_status=$status
    local polls=0
    while kill -0 "$close_pid" 2>/dev/null && [ "$polls" -lt 300 ]; do
      sleep 0.1
      polls=$((polls + 1))
    done
    kill "$close_pid" 2>/dev/null || true
    close_status=0
    wait "$close_pid" 2>/dev/null || close_status=$?
    if [ "$close_status" -ne 0 ]; then
      echo "ci: $* ended (status $run_status) before its window was closed" >&2
      return 1
    fi
  fi
  if [ "$run_status" -ne 0 ]; then
    echo "ci: $* ended with status $run_status after its window was closed; 0 expected" >&2
    return 1
  fi
  echo "ci: the window opened and was closed; $* ended with status 0"
}

# stop_window_run: ends what run_and_close_window left running.
stop_window_run() {
  if [ -n "$WINDOW_RUN_PID" ]; then
    kill "$WINDOW_RUN_PID" 2>/dev/null || true
    wait "$WINDOW_RUN_PID" 2>/dev/null || true
    WINDOW_RUN_PID=
  fi
}
