#!/bin/sh
# quendar live against the straightforward version, under an Xvfb of its own
# with Mesa's software GL: steps and frames a second of the default scene and
# of 3 generators with 3000 and with 12000 particles, the time of a step and
# the rest of the loop's time per frame for the two large scenes, and the
# start-up to the first frame of the default scene and of 3 generators with
# 12000 particles. Prints a table.
#   tools/live_bench.sh [BUILD_DIR [SECONDS]]
# BUILD_DIR defaults to build; SECONDS, the length of each timed run, to 25.
# Takes about 6 minutes with the default 25 s, most of it the straightforward
# 12000-particle warm-up. Run it on an otherwise idle machine.
set -eu

build=${1:-build}
seconds=${2:-25}
bench=$build/bench/quendar-live-bench
# Start-up is compared with the straightforward version's warm-up: the
# program's own warm-up runs, not one kept in the cache by an earlier run.
QUENDAR_NO_CACHE=1
export QUENDAR_NO_CACHE
if [ ! -x "$bench" ]; then
    echo "live_bench.sh: no $bench; build first (cmake --build $build)" >&2
    exit 2
fi

# The runs need an X display of their own: the script runs itself again
# under xwindow.py with-xvfb, which starts a private Xvfb, stops it on every
# way out and passes the script's status on.
if [ -z "${LIVE_BENCH_ON_XVFB:-}" ]; then
    LIVE_BENCH_ON_XVFB=1
    export LIVE_BENCH_ON_XVFB
    exec /usr/bin/python3 "$(dirname "$0")/../tests/support/xwindow.py" with-xvfb -- sh "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# figure NAME LINE: the value of NAME=... in a line of the bench.
figure() { printf '%s\n' "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"; }

# measure G N SECONDS [--straightforward]: the bench's line.
measure() {
    if [ "${4:-}" = --straightforward ]; then set -- --straightforward "$1" "$2" "$3"; fi
    if ! "$bench" "$@" 2>"$work/stderr"; then
        echo "live_bench.sh: $bench $* failed:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
}

# median3 A B C
median3() { printf '%s\n%s\n%s\n' "$1" "$2" "$3" | sort -g | sed -n 2p; }

ratio() { awk -v a="$1" -v b="$2" -v up="$3" 'BEGIN {
    if (up) r = (b > 0) ? a / b : 0; else r = (a > 0) ? b / a : 0;
    printf "%.2fx", r }'; }

row() { printf '| %-8s | %-22s | %12s | %15s | %6s |\n' "$1" "$2" "$3" "$4" "$5"; }

echo "Machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p;T;q' /proc/cpuinfo)," \
     "Xvfb 1280x1024x24, Mesa software GL; $seconds s a timed run"
echo
row scene measure quendar straightforward ratio
row -------- ---------------------- ------------ --------------- ------

# The large scenes' step and frame times: lower is better. The largest
# scene's start-up comes from its timed run.
for scene in "1 400" "3 3000" "3 12000"; do
    set -- $scene
    ours=$(measure "$1" "$2" "$seconds")
    plain=$(measure "$1" "$2" "$seconds" --straightforward)
    name="${1}x${2}"
    for what in steps_per_second frames_per_second; do
        a=$(figure $what "$ours")
        b=$(figure $what "$plain")
        row "$name" "$what" "$a" "$b" "$(ratio "$a" "$b" 1)"
    done
    if [ "$name" != 1x400 ]; then
        for what in step_ms frame_ms; do
            a=$(figure $what "$ours")
            b=$(figure $what "$plain")
            row "$name" "$what" "$a" "$b" "$(ratio "$a" "$b" 0)"
        done
    fi
    if [ "$name" = 3x12000 ]; then
        large_ours=$(figure startup_seconds "$ours")
        large_plain=$(figure startup_seconds "$plain")
    fi
done

# Start-up: the default scene three times each way (the median); one second
# of loop after the first frame suffices.
startup() {
    line=$(measure "$@")
    figure startup_seconds "$line"
}
a1=$(startup 1 400 1); a2=$(startup 1 400 1); a3=$(startup 1 400 1)
b1=$(startup 1 400 1 --straightforward); b2=$(startup 1 400 1 --straightforward)
b3=$(startup 1 400 1 --straightforward)
a=$(median3 "$a1" "$a2" "$a3")
b=$(median3 "$b1" "$b2" "$b3")
row 1x400 startup_seconds "$a" "$b" "$(ratio "$a" "$b" 0)"
row 3x12000 startup_seconds "$large_ours" "$large_plain" "$(ratio "$large_ours" "$large_plain" 0)"
