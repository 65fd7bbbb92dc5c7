"""quendar's command line, run as a subprocess under a private Xvfb: the
toolkit starts before the arguments are read, so even a usage case needs a
display. A request for help is the exception: it is answered first.

usage: command_line_test.py PATH_TO_QUENDAR VERSION
QUENDAR_RUNNER, when set, is a command prefix to start quendar with (Wine);
QUENDAR_TOOLKIT names the binding it was built with (SoQt when unset): the
cases of Qt's own options and platforms are for SoQt alone.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xharness as xh  # noqa: E402

QUENDAR = None
VERSION = None
USAGE = (b"Usage: quendar.exe [num_of_generators] [num_of_particles]\n"
         b"1 <= num_of_generators <= 3; num_of_particles >= 300")


class CommandLineTest(xh.SharedDisplayTest):
    def run_quendar(self, args, env=None):
        return subprocess.run(xh.program_command(QUENDAR, args), env=env or self.env(), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=xh.DEADLINE)

    def test_bad_command_lines_print_exactly_the_usage_and_exit_2(self):
        cases = [
            ["1"],
            ["3"],
            ["3", "300", "1"],
            ["1", "2", "3", "4"],
            ["3", "299"],
            ["0", "500"],
            ["4", "500"],
            ["abc", "500"],
            ["3", "abc"],
            ["", ""],
            ["", "500"],
            ["3", ""],
            ["-1", "500"],
            ["3", "-300"],
            ["-2147483648", "500"],
            ["99999999999999999999", "500"],
            ["3", "-99999999999999999999"],
            # Near a request for help or the version, but none.
            ["--help", "x"],
            ["--version", "x"],
            ["-v"],
            ["--Version"],
            ["-h", "300"],
            ["-help"],
            ["--h"],
            ["-H"],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = self.run_quendar(args)
                self.assertEqual(result.stdout, USAGE)
                self.assertEqual(result.returncode, 2)

    def test_help_prints_exactly_the_usage_and_exits_0_with_or_without_a_display(self):
        cases = [
            (["--help"], {}),
            (["-h"], {}),
            (["--help"], {"DISPLAY": ""}),
            (["-h"], {"DISPLAY": ":9999"}),
        ]
        if xh.QT:
            # After the toolkit's own option is taken out.
            cases.append((["-display", self.x.name, "--help"], {"DISPLAY": ""}))
        for args, extra in cases:
            with self.subTest(args=args, env=extra):
                result = self.run_quendar(args, env=self.env(**extra))
                self.assertEqual(result.stdout, USAGE)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_version_prints_quendar_and_its_version_and_exits_0_with_or_without_a_display(self):
        cases = [
            (["--version"], {}),
            (["--version"], {"DISPLAY": ""}),
            (["--version"], {"DISPLAY": ":9999"}),
        ]
        if xh.QT:
            # After the toolkit's own option is taken out.
            cases.append((["-display", self.x.name, "--version"], {"DISPLAY": ""}))
        for args, extra in cases:
            with self.subTest(args=args, env=extra):
                result = self.run_quendar(args, env=self.env(**extra))
                self.assertEqual(result.stdout, b"quendar %s\n" % VERSION.encode())
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_accepted_command_lines_open_the_window_and_close_with_0(self):
        cases = [
            (["3", "300"], {}),
            (["2abc", "500"], {}),
            ([" 1", "+301"], {}),
        ]
        if xh.QT:
            # The toolkit's own option, taken out before the count is read.
            cases.append((["-display", self.x.name, "2", "300"], {"DISPLAY": ""}))
            # A Wayland session's variables (no compositor behind them): the
            # program asks Qt for X11 all the same, so Qt tries no Wayland
            # platform and says nothing of one.
            cases.append((["1", "300"], {"WAYLAND_DISPLAY": "wayland-0", "XDG_SESSION_TYPE": "wayland"}))
        for args, extra in cases:
            with self.subTest(args=args, env=extra):
                status, out, err = self.x.open_and_close(xh.program_command(QUENDAR, args),
                                                         self.env(**extra))
                self.assertEqual(status, 0, err)
                self.assertEqual(out, b"")
                if "WAYLAND_DISPLAY" in extra:
                    self.assertNotIn(b"wayland", err.lower(), err)

    def test_too_many_particles_is_one_line_and_status_1(self):
        for count, expected in (("99999999999999999999", "2147483647"),
                                ("2147483647", "2147483647"),
                                ("1000000000", "1000000000")):
            with self.subTest(count=count):
                result = self.run_quendar(["2", count])
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode().splitlines(),
                                 ["quendar: not enough memory for %s particles" % expected])

    def test_no_display_is_one_line_and_status_1(self):
        cases = [
            {"DISPLAY": ""},
            {"DISPLAY": ":9999"},
        ]
        if xh.QT:
            # A platform the user chose is kept, and failing it is one line too.
            cases.append({"QT_QPA_PLATFORM": "no-such-platform"})
        for extra in cases:
            with self.subTest(env=extra):
                result = self.run_quendar(["3", "300"], env=self.env(**extra))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("quendar: cannot open a window"), lines)
                if "QT_QPA_PLATFORM" in extra:
                    self.assertIn("no-such-platform", lines[0])


if __name__ == "__main__":
    QUENDAR = os.path.abspath(sys.argv.pop(1))
    VERSION = sys.argv.pop(1)
    unittest.main(verbosity=2)
