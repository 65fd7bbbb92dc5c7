#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (clang++-N, N as
# tests/sanitizer/symbolizer.sh chooses it), AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (the project's own CMake build,
# configured with -DQUENDAR_FUZZ=ON), then runs each for a bounded time from
# its committed seed corpus.
#   tests/fuzz/run.sh [SECONDS_EACH] [TARGET...]     (default 60 s, every target)
# New inputs go to build-fuzz/corpus/TARGET, a crashing input to
# build-fuzz/artifacts/; reproduce one with build-fuzz/TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
shift || true
out=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)

targets=(grid_fuzz step_fuzz sim_args_fuzz cli_fuzz warm_up_cache_fuzz)
[ $# -eq 0 ] || targets=("$@")

. tests/sanitizer/symbolizer.sh
[ -n "$QUENDAR_CLANG_VERSION" ] ||
  { echo "fuzz: no clang++-N with llvm-symbolizer-N here: bash tools/setup.sh test installs them" >&2; exit 1; }
echo "== building ${targets[*]} with clang++-$QUENDAR_CLANG_VERSION"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]}"

mkdir -p "$out/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# run_target TARGET: one fuzz target for its time, its output in
# build-fuzz/TARGET.log; a line with its runs, or the log's end on a fault.
run_target() {
  local t=$1 start
  mkdir -p "$out/corpus/$t"
  start=$(date +%s)
  if ! "$out/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
         -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "tests/fuzz/corpus/$t" >"$out/$t.log" 2>&1; then
    { tail -n 60 "$out/$t.log"; echo "FUZZ FAILED: $t"; } >&2
    return 1
  fi
  echo "   $t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$') runs in $(( $(date +%s) - start )) s, no fault"
}

# A libFuzzer run uses one core: the targets run as many at a time as there
# are cores, each still for its full time.
running=0 failed=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  echo "== running $t for ${seconds} s"
  run_target "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
[ "$failed" -eq 0 ] || exit 1
