"""quendar end to end in a real window: a private Xvfb with Mesa's software GL,
the window found by its title, the drawing checked from screenshots, keys
sent through XTEST, and the window closed as a window manager closes it.

usage: window_test.py PATH_TO_QUENDAR OUTPUT_DIR
QUENDAR_RUNNER, when set, is a command prefix to start quendar with (Wine);
QUENDAR_TOOLKIT names the binding it was built with (SoQt when unset).
Leaves screenshots of the running fire in OUTPUT_DIR: fire-3.png, the whole
window with three generators, and fire-1.png, the default fire's render area.
ScaleTest runs the default fire at Qt's scale factors on a larger screen
(SoQt only).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xharness as xh  # noqa: E402

QUENDAR = None
OUTPUT = None


# The screen of the scale tests: room for the default window, 1024x768
# device-independent pixels, at a factor of 2.5 (the program caps its window
# at nine tenths of the screen).
SCALE_SCREEN = (3200, 2400)

# Qt's scale factors, global (QT_SCALE_FACTOR, which anyone may set) and per
# screen (QT_SCREEN_SCALE_FACTORS, as KDE sets it): whole and fractional,
# and 2.5, where SoQt's integer ratio (2) does not divide the view's size.
FACTORS = (("QT_SCALE_FACTOR", "1.5"), ("QT_SCALE_FACTOR", "2"),
           ("QT_SCREEN_SCALE_FACTORS", "1.5"), ("QT_SCREEN_SCALE_FACTORS", "2"),
           ("QT_SCALE_FACTOR", "2.5"))

# The examiner's pan, dragged with the middle button in viewing mode, as
# fractions of the view's width and height: right and down, the fire staying
# in view and clear of the frame rate's corner.
PAN = (0.2, 0.1)


def generator_colour(r, g, b):
    """The lit orange (1.0, 0.7, 0.0) of a generator sphere: bright, yellowish, no blue."""
    return r >= 200 and g >= 140 and b < 100 and g <= r


def flame_colour(r, g, b):
    """A particle's (1, 0.3, 0) added onto black or onto other particles: red to
    yellow, never grey or blue."""
    return r >= 100 and g <= r and b * 2 < r


def fire_colour(r, g, b):
    """The red-orange of thinner flames, where few particles overlap."""
    return r >= 100 and g * 10 <= r * 6 and b * 4 < r


def spheres(image):
    """Generator spheres in image, ordered left to right, as (area, x, y, w, h):
    round, filled regions of generator colour. Bright yellow where many
    particles overlap is smaller or ragged; a sphere that such a patch touches
    this frame is left out, and the caller waits for a clean frame."""
    found = []
    for c in xh.components(image, generator_colour, 1500):
        area, _, _, w, h = c
        if w >= 40 and h >= 40 and 0.8 <= h / w <= 1.25 and area >= 0.7 * w * h:
            found.append(c)
    return sorted(found, key=lambda c: c[1])


def one_row_of_three(found):
    """Three spheres of one size on one level, as the layout puts them."""
    if len(found) != 3:
        return False
    areas = [c[0] for c in found]
    levels = [c[2] for c in found]
    return max(areas) < 1.6 * min(areas) and max(levels) - min(levels) < 12


def centroid(image, predicate):
    """(count, mean x, mean y) of the pixels where predicate holds."""
    n = sx = sy = 0
    for x, y, r, g, b in image.pixels():
        if predicate(r, g, b):
            n += 1
            sx += x
            sy += y
    return (n, sx / n, sy / n) if n else (0, 0.0, 0.0)


class FireShape:
    """The default fire's place and spread in a view, as fractions of the
    view's width and height (0 at the left and top): the share of the view
    it lights, its centre (cx, cy), the 10th and 90th percentiles of its
    pixels' columns (x10, x90) and the 90th of their rows (y90, its foot;
    the tips of the flames leap too far for a 10th). Drawn right, every
    factor gives the same fractions, up to the flicker of the flames."""

    FIELDS = ("share", "cx", "cy", "x10", "x90", "y90")

    def __init__(self, values):
        for name, value in zip(self.FIELDS, values):
            setattr(self, name, value)

    @classmethod
    def of(cls, image):
        """The shape of the flame-coloured pixels of image, or None without
        any; sampled on a grid of about a thousand columns (every second
        pixel from 1500 columns on), the frame-rate text's corner left out."""
        w, h, d = image.width, image.height, image.data
        step = max(1, round(w / 1000))
        xs, ys = [], []
        for y in range(0, h, step):
            row = y * w * 4
            corner = y > 0.9 * h
            for x in range(0, w, step):
                i = row + x * 4
                if flame_colour(d[i + 2], d[i + 1], d[i]) and not (corner and x < 0.3 * w):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        xs.sort()
        ys.sort()
        n = len(xs)
        at = lambda values, p: values[int(p * (n - 1))]
        return cls((n * step * step / (w * h), sum(xs) / n / w, sum(ys) / n / h,
                    at(xs, 0.1) / w, at(xs, 0.9) / w, at(ys, 0.9) / h))

    @classmethod
    def mean(cls, shapes):
        return cls([sum(getattr(s, name) for s in shapes) / len(shapes) for name in cls.FIELDS])


def text_height(image):
    """Rows spanned by the yellow glyphs of the frame rate in image, 0 without any."""
    rows = [y for x, y, r, g, b in image.pixels() if r >= 200 and g >= 200 and b < 100]
    return max(rows) - min(rows) + 1 if rows else 0


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.x = xh.Xvfb()
        self.addCleanup(self.x.close)

    def start(self, args, **extra_env):
        """quendar with args on this test's Xvfb, its window open; the
        screenshots leave out the viewer's decoration and its frame rate."""
        running = xh.RunningProgram(self.x, xh.program_command(QUENDAR, args), self.x.env(**extra_env))
        self.addCleanup(running.kill)
        return running

    def test_three_generators_are_drawn_left_middle_right_with_their_fire(self):
        quendar = self.start(["3", "300"])

        def drawn():
            image = quendar.shot()
            found = spheres(image)
            fire = centroid(image, fire_colour)
            if not one_row_of_three(found) or fire[0] < 3000:
                return None
            return image, found, fire

        image, found, fire = xh.wait_for(drawn, "three generator spheres and their fire")
        self.x.screenshot(self.x.geometry(quendar.window)).write_png(
            os.path.join(OUTPUT, "fire-3.png"))
        width = image.width
        (_, left, ly, _, _), (_, middle, my, _, _), (_, right, ry, _, _) = found
        self.assertLess(left, 0.4 * width)
        self.assertTrue(0.4 * width < middle < 0.6 * width, middle)
        self.assertGreater(right, 0.6 * width)
        self.assertAlmostEqual(middle - left, right - middle, delta=0.1 * width)
        self.assertLess(fire[2], min(ly, my, ry), "the fire rises above the generators")

        # Left moves only the origin generator, and not the camera: the outer
        # spheres, 40 units apart, stay where they are.
        unit = (right - left) / 40.0
        self.x.focus(quendar.window)
        for _ in range(5):
            self.x.key("Left")

        def middle_moved():
            now = spheres(quendar.shot())
            if not one_row_of_three(now) or now[1][1] > middle - 4 * unit:
                return None
            return now

        now = xh.wait_for(middle_moved, "the middle generator to move left")
        self.assertAlmostEqual(now[1][1], middle - 5 * unit, delta=unit)
        # Translucent particles drawn over a sphere shift its measured centre
        # by up to about half a unit from frame to frame; a moved camera or a
        # moved outer generator would shift it by the full five.
        self.assertAlmostEqual(now[0][1], left, delta=2 * unit)
        self.assertAlmostEqual(now[2][1], right, delta=2 * unit)
        self.assertEqual(quendar.close(), 0)

    def test_left_arrow_moves_the_fire_left(self):
        quendar = self.start([])

        def burning():
            image = quendar.shot()
            flame = centroid(image, flame_colour)
            return (image, flame) if flame[0] >= 3000 else None

        image, before = xh.wait_for(burning, "the fire")
        image.write_png(os.path.join(OUTPUT, "fire-1.png"))

        # Ten presses take the generator ten units left, about 16 % of the
        # view's width; the centre of the flickering fire wanders about 1 %.
        self.x.focus(quendar.window)
        presses = 10
        for _ in range(presses):
            self.x.key("Left")
        shift = 0.1 * image.width

        def moved_left():
            flame = centroid(quendar.shot(), flame_colour)
            return flame if flame[0] >= 3000 and flame[1] < before[1] - shift else None

        after = xh.wait_for(moved_left, "the fire to move left")
        self.assertLess(after[1], before[1] - shift)
        self.assertEqual(quendar.close(), 0)

    def test_frame_rate_is_shown_whatever_the_variable_held(self):
        quendar = self.start(["1", "300"], COIN_SHOW_FPS_COUNTER="0")

        def frame_rate_drawn():
            image = self.x.screenshot(quendar.frame_rate_strip())
            text = centroid(image, lambda r, g, b: r >= 200 and g >= 200 and b < 100)
            return text[0] >= 40

        xh.wait_for(frame_rate_drawn, "the frame rate in the view's corner")
        self.assertEqual(quendar.close(), 0)


@unittest.skipUnless(xh.QT, "Qt's scale factors")
class ScaleTest(unittest.TestCase):
    """The default fire at Qt's scale factors against the same at a factor of
    1, on a screen with room for the window at each: the GL window fills its
    room, the fire takes the same share and place of the view, the frame rate
    is about as large, a drag in viewing mode moves the view with the
    pointer, the popup menu opens at the pointer, and the GL window follows
    when the window is made smaller."""

    def setUp(self):
        self.x = xh.Xvfb(screen=SCALE_SCREEN)
        self.addCleanup(self.x.close)

    def observe(self, **factor):
        """(GL window size, view's size, the view's margins in the window,
        FireShape, frame-rate text height, the fire's shift after the pan as
        fractions of PAN) at factor."""
        quendar = xh.RunningProgram(self.x, [QUENDAR], self.x.env(**factor))
        self.addCleanup(quendar.kill)
        x = self.x

        def burning():
            view, size = x.gl_view(quendar.window)
            shape = FireShape.of(x.screenshot(view))
            return (view, size, shape) if shape is not None and shape.share >= 0.03 else None

        view, size, first = xh.wait_for(burning, "the fire in the view")
        margins = x.margins(quendar.window, view)
        vx, vy, vw, vh = view
        # The flames flicker: three frames' mean.
        shape = FireShape.mean([first] + [xh.wait_for(burning, "the fire")[2]
                                          for _ in range(2)])

        corner = (vx, vy + vh - vh // 10, int(0.3 * vw), vh // 10)
        text = xh.wait_for(lambda: text_height(x.screenshot(corner)), "the frame rate")

        x.focus(quendar.window)
        x.key("Escape")   # viewing mode: the mouse moves the camera
        start = (vx + vw // 2, vy + vh // 2)
        x.drag(2, start, (start[0] + round(PAN[0] * vw), start[1] + round(PAN[1] * vh)))

        def panned():
            now = FireShape.of(x.screenshot(view))
            return now if now is not None and (now.cx - shape.cx) / PAN[0] > 0.5 else None

        after = FireShape.mean([xh.wait_for(panned, "the fire to follow the pointer")
                                for _ in range(3)])
        # Across: the centre; down: the fire's foot, steadier than its tips.
        shift = ((after.cx - shape.cx) / PAN[0], (after.y90 - shape.y90) / PAN[1])

        # The right button opens the viewer's menu at the pointer (SoQt puts
        # its corner 2 device-independent pixels further right and down).
        at = (vx + vw // 4, vy + vh // 4)
        x.click(3, at)
        menu = xh.wait_for(x.menus, "the viewer's popup menu")
        self.assertEqual(len(menu), 1, menu)
        scale = float(next(iter(factor.values()), 1))
        self.assertTrue(0 <= menu[0][0] - at[0] <= 2 * scale + 2 and 0 <= menu[0][1] - at[1] <= 2 * scale + 2,
                        "the menu at %s, the pointer at %s" % (menu[0][:2], at))
        x.key("Escape")
        xh.wait_for(lambda: not x.menus(), "the menu to close")

        # A smaller window: the GL window follows its place.
        _, _, ww, wh = x.geometry(quendar.window)
        x.resize(quendar.window, ww * 3 // 4, wh * 3 // 4)

        def refitted():
            now, now_size = x.gl_view(quendar.window)
            return now[2] < vw and now[2:] == now_size and \
                self.decoration_around(x.margins(quendar.window, now))

        xh.wait_for(refitted, "the GL window to fill a smaller window")
        self.assertEqual(quendar.close(), 0)
        return size, (vw, vh), margins, shape, text, shift

    @staticmethod
    def decoration_around(margins):
        """Whether the view leaves the viewer's decoration its room: a strip
        of one width left, right and below (up to the rounding of a scaled
        widget's size), none above."""
        left, top, right, bottom = margins
        return top == 0 and left > 0 and abs(right - left) <= 2 and abs(bottom - left) <= 2

    def assert_follows_pointer(self, shift):
        # The fire stands near the plane the pan moves: it follows the pointer
        # to within the flames' own movement. Pointer and view in different
        # units would give 1/1.5 or less, or 1.5 or more.
        self.assertTrue(0.8 <= shift[0] <= 1.25, "across: %.2f of the drag" % shift[0])
        self.assertTrue(0.75 <= shift[1] <= 1.35, "down: %.2f of the drag" % shift[1])

    def test_each_factor_draws_and_moves_the_fire_as_a_factor_of_1(self):
        size, view, margins, reference, reference_text, shift = self.observe()
        self.assertEqual(size, view)
        self.assertTrue(self.decoration_around(margins), margins)
        self.assert_follows_pointer(shift)
        for variable, factor in FACTORS:
            with self.subTest(**{variable: factor}):
                size, view, margins, shape, text, shift = self.observe(**{variable: factor})
                self.assertEqual(size, view, "the GL window fills its place")
                self.assertTrue(self.decoration_around(margins),
                                "the view's margins in the window: %s" % (margins,))
                self.assertTrue(0.7 <= shape.share / reference.share <= 1.4,
                                "the fire lights %.3f of the view, %.3f at 1"
                                % (shape.share, reference.share))
                for name, within in (("cx", 0.03), ("cy", 0.06), ("x10", 0.03), ("x90", 0.03),
                                     ("y90", 0.03)):
                    self.assertAlmostEqual(getattr(shape, name), getattr(reference, name),
                                           delta=within, msg=name)
                # In device-independent pixels, as high as at 1 give or take
                # the rounding of the factor to a whole magnification.
                ratio = text / float(factor) / reference_text
                self.assertTrue(0.75 <= ratio <= 1.5, "frame rate %d pixels high, %d at 1"
                                % (text, reference_text))
                self.assert_follows_pointer(shift)


if __name__ == "__main__":
    QUENDAR = os.path.abspath(sys.argv.pop(1))
    OUTPUT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
