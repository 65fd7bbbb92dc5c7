"""quendar's start-up shows itself: a fire whose warm-up takes long opens a
small progress window titled "quendar" (the text, a bar, Cancel) until the
main window shows; Cancel, Escape or closing it ends the program with status
0; a lost X server ends it with status 1 and one line. Standard error gets
the progress line only when it is a terminal. Each test has an Xvfb of its
own (one of them ends its server). A second start of the same fire loads
its warm-up from the cache: no progress window then.

usage: progress_test.py PATH_TO_QUENDAR
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xharness as xh  # noqa: E402
from terminal import TerminalStderr  # noqa: E402

QUENDAR = None

# Particle counts, for three generators: a warm-up far longer than any test
# waits (about 40 s on an idle machine), and one of a few seconds that ends
# by itself.
LARGE = "30000"
MEDIUM = "8000"


class ProgressTest(unittest.TestCase):
    def setUp(self):
        self.x = xh.Xvfb()
        self.addCleanup(self.x.close)

    def start(self, particles, stderr=subprocess.PIPE, cwd=None, env=None):
        process = subprocess.Popen([QUENDAR, "3", particles], env=env or self.x.env(),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=stderr,
                                   cwd=cwd)

        def kill():
            if process.poll() is None:
                process.kill()
                process.communicate()
        self.addCleanup(kill)
        return process

    def wait_for_progress_window(self, process):
        window = xh.wait_for(lambda: process.poll() is not None or self.x.find_window("quendar"),
                             "the progress window")
        if process.poll() is not None:
            raise AssertionError("quendar ended with %d before its progress window opened: %r"
                                 % (process.returncode, process.communicate()))
        return window

    def end(self, process):
        """(status, stdout, stderr) once it ends by itself; fails if it does not."""
        try:
            out, err = process.communicate(timeout=xh.DEADLINE)
        except subprocess.TimeoutExpired:
            raise AssertionError("quendar did not end within %d s" % xh.DEADLINE)
        return process.returncode, out, err

    # The user's ways out of the progress window.
    def click_cancel(self, window):
        # The Cancel button sits in the window's lower right corner.
        _, _, width, height = self.x.geometry(window)
        subprocess.run(["xdotool", "mousemove", "--window", str(window.id), str(width - 45),
                        str(height - 22), "click", "1"],
                       env=self.x.env(), check=True, timeout=xh.DEADLINE)

    def press_escape(self, window):
        self.x.focus(window)
        self.x.key("Escape")

    def test_cancelling_a_large_fire_ends_with_0_before_the_main_window(self):
        for how in (self.click_cancel, self.press_escape, self.x.close_window):
            with self.subTest(how=how.__name__):
                process = self.start(LARGE)
                window = self.wait_for_progress_window(process)
                how(window)
                status, out, err = self.end(process)
                self.assertEqual(status, 0, err)
                self.assertEqual(out, b"")
                self.assertEqual(err, b"", "no progress line into a pipe")
                self.assertIsNone(self.x.find_window("Glimra"))
                self.assertIsNone(self.x.find_window("quendar"))

    def test_progress_window_is_gone_when_the_main_window_shows(self):
        terminal = TerminalStderr()
        process = self.start(MEDIUM, stderr=terminal.slave)
        terminal.started()
        self.wait_for_progress_window(process)
        main = xh.wait_for(lambda: process.poll() is not None or self.x.find_window("Glimra"),
                           "the main window")
        self.assertIsNotNone(main, "quendar ended before its main window opened")
        self.assertIsNone(self.x.find_window("quendar"), "the progress window outlives the warm-up")
        self.x.close_window(main)
        status, out, _ = self.end(process)
        self.assertEqual(status, 0)
        self.assertEqual(out, b"")
        # On the terminal: one line of progress, rewritten in place, ended at 100%.
        text = terminal.text(xh.DEADLINE).decode()
        self.assertTrue(text.startswith("\rquendar: starting the fire, %s particles: " % MEDIUM),
                        repr(text[:80]))
        self.assertTrue(text.endswith(" 100%\n"), repr(text[-80:]))
        self.assertEqual(text.count("\n"), 1, repr(text))

    def test_cancel_ends_the_terminal_line_too(self):
        terminal = TerminalStderr()
        process = self.start(LARGE, stderr=terminal.slave)
        terminal.started()
        self.x.close_window(self.wait_for_progress_window(process))
        status, _, _ = self.end(process)
        self.assertEqual(status, 0)
        text = terminal.text(xh.DEADLINE).decode()
        self.assertTrue(text.startswith("\rquendar: starting the fire, %s particles: " % LARGE),
                        repr(text[:80]))
        self.assertTrue(text.endswith("%, cancelled\n"), repr(text[-80:]))
        self.assertEqual(text.count("\n"), 1, repr(text))

    def test_a_second_start_loads_the_kept_warm_up_without_a_progress_window(self):
        # The cache of this test alone (ctest switches it off for the others).
        with tempfile.TemporaryDirectory() as home:
            env = self.x.env(XDG_CACHE_HOME=home, QUENDAR_NO_CACHE="")
            seen = []
            for start in ("first", "second"):
                process = self.start(MEDIUM, env=env)
                progress = []

                def main_window():
                    if self.x.find_window("quendar"):
                        progress.append(True)
                    return process.poll() is not None or self.x.find_window("Glimra")
                main = xh.wait_for(main_window, "the main window of the %s start" % start)
                self.assertIsNotNone(main, "quendar ended before its main window opened")
                self.x.close_window(main)
                status, out, err = self.end(process)
                self.assertEqual((status, out, err), (0, b"", b""))
                seen.append(bool(progress))
                entries = os.listdir(os.path.join(home, "quendar"))
                self.assertEqual(len(entries), 1, entries)
            self.assertEqual(seen, [True, False], "the progress window: first start, second start")
            # quendar-sim shares the entry and prints what it computes without it.
            sim = os.path.join(os.path.dirname(QUENDAR), "quendar-sim")
            if os.path.exists(sim):
                runs = [subprocess.run([sim, "3", MEDIUM, "2"], env=dict(env, **extra), capture_output=True,
                                       stdin=subprocess.DEVNULL, timeout=xh.DEADLINE * 10)
                        for extra in ({}, {"QUENDAR_NO_CACHE": "1"})]
                self.assertEqual(runs[0].returncode, 0)
                self.assertEqual(runs[0].stdout, runs[1].stdout)

    def test_lost_display_during_the_warm_up_is_one_line_and_status_1(self):
        with tempfile.TemporaryDirectory() as cwd:
            process = self.start(LARGE, cwd=cwd)
            self.wait_for_progress_window(process)
            self.x.process.kill()
            self.x.process.wait()
            status, out, err = self.end(process)
            self.assertEqual(status, 1, "a negative status is a signal: %r" % err)
            self.assertEqual(out, b"")
            lines = err.decode().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith("quendar: lost the connection to the X display"), lines)
            self.assertEqual(os.listdir(cwd), [], "no core file")


if __name__ == "__main__":
    QUENDAR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
