# shellcheck shell=bash
# Helpers for .ci/run and its stages (sourced, never run): host packages, a
# host X server, a program's window opened and closed in a fresh root, and
# the wall time of each phase.

CI_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# ci_install PACKAGE...: installs on the host those of PACKAGE that are missing.
ci_install() {
  local p missing=()
  for p in "$@"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "ci: installing on the host: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# start_xvfb: an Xvfb of the caller's own on a free display number, which
# Xvfb itself chooses and writes once it accepts clients (-displayfd).
# Exports DISPLAY; stop_xvfb ends it.
XVFB_PID=
start_xvfb() {
  local fifo number=
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/ci-xvfb.XXXXXX")
  mkfifo -m 600 "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp +extension GLX \
    3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  # Ends at the number, or at end of file if Xvfb dies first.
  read -r -t 300 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "ci: Xvfb did not start" >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=:$number
  echo "ci: Xvfb on $DISPLAY (pid $XVFB_PID)"
}

stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}

# run_and_close_window ROOT DEADLINE COMMAND...: runs COMMAND in the fresh
# root ROOT with its window on an Xvfb of the host's own; once a window
# titled "Glimra" appears, closes it the way a window manager does, and
# requires COMMAND to end with status 0 then. DEADLINE, in seconds, bounds
# the whole. The caller's EXIT trap calls stop_window_run.
WINDOW_RUN_PID=
run_and_close_window() {
  local root=$1 deadline=$2
  shift 2
  start_xvfb || return 1
  timeout --kill-after=60 "$deadline" "$CI_DIR/fresh-root.sh" run "$root" \
    --bind /tmp/.X11-unix:/tmp/.X11-unix --env "DISPLAY=$DISPLAY" -- "$@" &
  WINDOW_RUN_PID=$!
  /usr/bin/python3 "$CI_DIR/close-window.py" Glimra "$deadline" &
  local close_pid=$! first='' status=0
  wait -n -p first "$WINDOW_RUN_PID" "$close_pid" || status=$?
  if [ "$first" != "$close_pid" ]; then
    WINDOW_RUN_PID=
    kill "$close_pid" 2>/dev/null || true
    echo "ci: $* ended (status $status) before its window was closed" >&2
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "ci: no window titled Glimra within $deadline s" >&2
    return 1
  fi
  status=0
  wait "$WINDOW_RUN_PID" || status=$?
  WINDOW_RUN_PID=
  stop_xvfb
  if [ "$status" -ne 0 ]; then
    echo "ci: $* ended with status $status after its window was closed; 0 expected" >&2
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
  stop_xvfb
}

# phase NAME COMMAND...: runs COMMAND as one timed phase and prints its wall
# time. COMMAND runs with the caller's set -e, so a failure ends the script;
# phase_failed (call it from an EXIT trap) then reports the open phase.
# Each result is also added to the file $CI_PHASES, when set, for a summary.
PHASE_NAME=
PHASE_START=
phase() {
  PHASE_NAME=$1
  PHASE_START=$SECONDS
  shift
  echo "==== phase $PHASE_NAME: started $(date -u '+%H:%M:%S UTC')"
  "$@"
  phase_report passed
}

phase_failed() {
  [ -z "$PHASE_NAME" ] || phase_report FAILED
}

phase_report() {
  local took=$((SECONDS - PHASE_START)) line
  line=$(printf '%-14s %-6s %3dm%02ds' "$PHASE_NAME" "$1" $((took / 60)) $((took % 60)))
  echo "==== phase $line"
  [ -z "${CI_PHASES:-}" ] || echo "$line" >>"$CI_PHASES"
  PHASE_NAME=
}
