"""quendar-sim's progress on standard error: a long run shows it on a
terminal, one line rewritten with carriage returns and ended with a line
break; a pipe or a short run gets none; standard output keeps its bytes
either way.

usage: sim_progress_test.py [EMULATOR ...] QUENDAR_SIM
"""

import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from terminal import TerminalStderr  # noqa: E402

SIM = None
# Seconds to wait for one run, a hang guard below ctest's 1800: the long run
# takes a few on an idle machine, some minutes under qemu on a loaded one.
DEADLINE = 1500

# A run long enough to show its progress however fast the machine (several
# seconds here), and one far too short to (milliseconds natively; under an
# emulator it can take a second).
LONG = ["3", "8000", "20"]
SHORT = ["1", "400", "10"]
# The program decides nothing before this many seconds of its run have passed
# (kProgressFirstLook), so a run that ends sooner can have shown nothing.
FIRST_LOOK = 0.1


def run(args, stderr_terminal):
    """(status, stdout bytes, stderr bytes) of quendar-sim args."""
    if not stderr_terminal:
        result = subprocess.run(SIM + args, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=DEADLINE)
        return result.returncode, result.stdout, result.stderr
    terminal = TerminalStderr()
    process = subprocess.Popen(SIM + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=terminal.slave)
    terminal.started()
    try:
        out, _ = process.communicate(timeout=DEADLINE)
    finally:
        if process.poll() is None:
            process.kill()
            process.communicate()
    return process.returncode, out, terminal.text(DEADLINE)


class SimProgressTest(unittest.TestCase):
    def test_long_run_shows_progress_on_a_terminal_and_keeps_stdout(self):
        status, piped_out, piped_err = run(LONG, stderr_terminal=False)
        self.assertEqual(status, 0, piped_err)
        self.assertEqual(piped_err, b"", "no progress into a pipe")
        self.assertEqual(len(piped_out.splitlines()), 8000)

        status, out, err = run(LONG, stderr_terminal=True)
        self.assertEqual(status, 0, err)
        self.assertEqual(out, piped_out, "standard output is the same bytes with a terminal")
        # One line: rewritten in place, never broken before its end.
        text = err.decode()
        self.assertTrue(text.endswith("100%\n"), repr(text[-80:]))
        self.assertEqual(text.count("\n"), 1, repr(text[-200:]))
        updates = text[:-1].split("\r")
        self.assertEqual(updates[0], "", "each update starts with a carriage return")
        pattern = re.compile(r"quendar-sim: 8000 particles, warm-up and 20 steps: (\d+)%$")
        percents = []
        for update in updates[1:]:
            match = pattern.match(update)
            self.assertIsNotNone(match, repr(update))
            percents.append(int(match.group(1)))
        self.assertGreater(len(percents), 1)
        self.assertEqual(percents, sorted(percents), "the percentage never goes back")
        self.assertEqual(percents[-1], 100)

    def test_short_run_prints_nothing_on_a_terminal(self):
        started = time.monotonic()
        status, out, err = run(SHORT, stderr_terminal=True)
        took = time.monotonic() - started
        self.assertEqual(status, 0)
        if err and took >= FIRST_LOOK:
            # Slow enough here (an emulator, a loaded machine) for the meter
            # to have looked: the run was not short on this machine.
            self.skipTest("the short run took %.2f s here" % took)
        self.assertEqual(err, b"")
        self.assertEqual(len(out.splitlines()), 400)

    def test_refused_command_line_is_the_usage_alone_on_a_terminal(self):
        status, out, err = run(["1", "299", "0"], stderr_terminal=True)
        self.assertEqual(status, 2)
        self.assertEqual(out, b"")
        self.assertTrue(err.startswith(b"usage: quendar-sim G N STEPS"), err)
        self.assertEqual(err.count(b"\n"), 1)


if __name__ == "__main__":
    SIM = sys.argv[1:]
    del sys.argv[1:]
    unittest.main(verbosity=2)
