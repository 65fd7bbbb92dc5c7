# shellcheck shell=bash
# Helpers that the set-up scripts here and CI's stages (.ci/lib.sh) share
# (sourced, never run; found beside the script that sources it): which
# packages are missing, and the wall time of each phase of a long command.

# installed PACKAGE: whether dpkg has PACKAGE installed and configured.
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }

# missing_packages PACKAGE...: sets the array missing to those of PACKAGE
# that are not installed, in the order given.
missing_packages() {
  local p
  missing=()
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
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
  line=$(printf '%-18s %-6s %3dm%02ds' "$PHASE_NAME" "$1" $((took / 60)) $((took % 60)))
  echo "==== phase $line"
  [ -z "${CI_PHASES:-}" ] || echo "$line" >>"$CI_PHASES"
  PHASE_NAME=
}
