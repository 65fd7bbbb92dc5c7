#!/usr/bin/python3
"""Starts quendar again and again on one private Xvfb, each time closing its
window as a window manager does, and counts the runs that did not end with 0.
For chasing an exit that fails now and then (a sanitized build's leak check
at exit, say); not a test. With --load, a busy loop on every core competes
for the CPU meanwhile, as on a loaded build machine.

usage: launch_repeatedly.py [--runs N] [--load] [--keep DIR] QUENDAR [ARG...]

Each failed run is one line: its number, its status and the sanitizer's
verdict; with --keep, its whole standard error goes to DIR/run-NNN.err.
Exits 0 if every run ended with 0, 1 otherwise.
"""

import argparse
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xharness as xh  # noqa: E402

# The lines of a sanitizer's report that say what went wrong.
VERDICT = ("Tracer caught", "ERROR:", "SUMMARY:", "fatal error")


def busy():
    while True:
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--load", action="store_true")
    parser.add_argument("--keep")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.program:
        parser.error("no program")
    argv = xh.program_command(os.path.abspath(args.program[0]), args.program[1:])

    burners = []
    if args.load:
        for _ in range(os.cpu_count() or 2):
            p = multiprocessing.Process(target=busy, daemon=True)
            p.start()
            burners.append(p)
    failures = 0
    started = time.monotonic()
    x = xh.Xvfb()
    try:
        for run in range(1, args.runs + 1):
            status, _, err = x.open_and_close(argv, x.env())
            if status != 0:
                failures += 1
                lines = err.decode(errors="replace").splitlines()
                verdict = [line for line in lines if any(mark in line for mark in VERDICT)]
                print("run %d: status %d: %s" % (run, status, " | ".join(verdict)[:400]), flush=True)
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    with open(os.path.join(args.keep, "run-%03d.err" % run), "wb") as f:
                        f.write(err)
            if run % 25 == 0:
                print("%d runs, %d failed, %.0f s" % (run, failures, time.monotonic() - started),
                      flush=True)
    finally:
        x.close()
        for p in burners:
            p.terminate()
    print("%s: %d of %d runs failed%s" % (" ".join([os.path.basename(argv[0])] + args.program[1:]),
                                           failures, args.runs, " (under load)" if args.load else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
