"""The translucent particles drawn in one pass against Coin's own sorted pass,
in the program's window under a private Xvfb with Mesa's software GL:
quendar_frame_check draws the live scene both ways for every case, reads both
frames back and reports how many bytes differ. Every byte must be equal,
whether the program drew the particles in place (the default view) or left
them to Coin (every other choice of the viewer's popup menu); and a pass
that leaves depth writes on must be caught.

usage: frames_test.py PATH_TO_QUENDAR_FRAME_CHECK
QUENDAR_RUNNER, when set, is a command prefix to start it with (Wine).
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xharness as xh  # noqa: E402

CHECK = None

CAMERAS = ("front", "side", "above", "behind")
# The viewer's popup menu: Draw Styles > Still Drawstyle, Animating Drawstyle
# and Transparency Type, by the names the menu gives them.
STILL = ("as_is", "hidden_line", "wireframe_overlay", "no_texture", "low_complexity", "line",
         "point", "bbox")
MOVING = ("same_as_still", "no_texture", "low_complexity", "line", "low_res_line", "point",
          "low_res_point", "bbox")
TRANSPARENCIES = ("none", "screen_door", "add", "delayed_add", "sorted_object_add", "blend",
                  "delayed_blend", "sorted_object_blend", "sorted_object_sorted_triangle_add",
                  "sorted_object_sorted_triangle_blend", "sorted_layers_blend")

FIELDS = ("camera", "still", "moving", "transparency", "steered", "depth")
DEFAULT = {"camera": "front", "still": "as_is", "moving": "same_as_still",
           "transparency": "sorted_object_add", "steered": "origin", "depth": "off"}

PARTICLES = "900"
# Pixels of the fire, seen from any side, in a frame of the default view: a
# frame with fewer has lost the fire, and its comparison would prove little.
MIN_LIT = 5000
# Seconds a case may take on a loaded machine: some steps of the fire and
# three frames.
SECONDS_A_CASE = 10

RESULT = re.compile(r"(\S+) in_place=(\d+) differing=(\d+) lit=(\d+)")


def case(**fields):
    chosen = dict(DEFAULT, **fields)
    return ":".join(chosen[name] for name in FIELDS)


def drawn_in_place(text):
    """Whether the program should draw the particles of this case in place."""
    fields = dict(zip(FIELDS, text.split(":")))
    if fields["depth"] == "faulty":
        return True   # forced
    return (fields["still"] == "as_is" and fields["moving"] in ("same_as_still", "as_is")
            and fields["transparency"] == "sorted_object_add" and fields["depth"] == "off")


class FramesTest(xh.SharedDisplayTest):
    def run_check(self, generators, cases):
        """{case: (in_place, differing, lit)} from one run of the program."""
        result = subprocess.run(xh.program_command(CHECK, [str(generators), PARTICLES] + cases),
                                env=self.env(),
                                stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=xh.DEADLINE + SECONDS_A_CASE * len(cases))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        found = {}
        for line in result.stdout.decode().splitlines():
            match = RESULT.fullmatch(line)
            self.assertIsNotNone(match, line)
            found[match.group(1)] = tuple(int(v) for v in match.groups()[1:])
        self.assertEqual(sorted(found), sorted(cases))
        return found

    def test_one_pass_draws_the_sorted_pass_frame_for_frame(self):
        cases = [case(camera=camera, steered=steered)
                 for steered in ("origin", "fire") for camera in CAMERAS]
        for generators in (1, 2, 3):
            found = self.run_check(generators, cases)
            for text in cases:
                with self.subTest(generators=generators, case=text):
                    in_place, differing, lit = found[text]
                    self.assertEqual(in_place, 1, "the particles were not drawn in one pass")
                    self.assertEqual(differing, 0)
                    self.assertGreaterEqual(lit, MIN_LIT)

    def test_every_draw_style_and_transparency_type_of_the_menu(self):
        cases = [case(still=still, transparency=transparency)
                 for still in STILL for transparency in TRANSPARENCIES]
        cases += [case(moving=moving) for moving in MOVING if moving != "same_as_still"]
        found = self.run_check(3, cases)
        for text in cases:
            with self.subTest(case=text):
                in_place, differing, lit = found[text]
                self.assertEqual(in_place, int(drawn_in_place(text)))
                self.assertEqual(differing, 0)
                self.assertGreater(lit, 0)

    def test_depth_writes_among_the_particles(self):
        # With depth writes the order of the particles matters: the program
        # leaves them to Coin. A pass that draws them in place all the same,
        # with the depth writes left on, must show in the comparison.
        allowed, faulty = case(depth="on"), case(depth="faulty")
        found = self.run_check(3, [allowed, faulty])
        self.assertEqual(found[allowed][:2], (0, 0))
        in_place, differing, lit = found[faulty]
        self.assertEqual(in_place, 1)
        self.assertGreaterEqual(lit, MIN_LIT)
        self.assertGreater(differing, 1000, "a wrong pass went unnoticed")


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main(verbosity=2)
