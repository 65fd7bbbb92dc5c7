"""Helpers for the window tests: a private Xvfb, finding the program's window,
screenshots, keys and the window manager's close request.

Every wait polls a condition against a generous deadline: the tests must hold
on a loaded two-core machine, so nothing relies on a fixed sleep.
"""

import os
import subprocess
import sys
import tempfile
import unittest

from Xlib import X, display as xdisplay

# The X helpers the window tests share with CI and the icon maker.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xwindow import (DEADLINE, SCREEN, close_window, find_window,  # noqa: E402,F401
                     start_xvfb, wait_for, write_png)


# The variables by which Qt scales its windows.
QT_SCALING = ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
              "QT_ENABLE_HIGHDPI_SCALING", "QT_DEVICE_PIXEL_RATIO", "QT_SCALE_FACTOR_ROUNDING_POLICY")


def private_runtime_dir(test):
    """A private XDG_RUNTIME_DIR (mode 0700, as Qt wants it) for one test,
    removed when the test ends. Returns its path."""
    runtime = tempfile.TemporaryDirectory()
    test.addCleanup(runtime.cleanup)
    os.chmod(runtime.name, 0o700)
    return runtime.name


class Xvfb:
    """An X server of its own on a free display number (-displayfd), its
    screen screen pixels large (width, height)."""

    def __init__(self, screen=SCREEN):
        self.screen = screen
        self.process, self.name = start_xvfb(screen=screen)
        self.connection = xdisplay.Display(self.name)

    def env(self, **extra):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        # Qt's scale factor is 1 unless a test sets one.
        for name in QT_SCALING:
            env.pop(name, None)
        env.setdefault("XDG_RUNTIME_DIR", tempfile.gettempdir())
        env.update(extra)
        return env

    def close(self):
        try:
            self.connection.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.close()

    # Windows.
    def find_window(self, title):
        return find_window(self.connection, title)

    def geometry(self, window):
        """(x, y, width, height) of window on the root."""
        g = window.get_geometry()
        at = window.translate_coords(self.connection.screen().root, 0, 0)
        return (-at.x, -at.y, g.width, g.height)

    def close_window(self, window):
        close_window(self.connection, window)

    def gl_view(self, window):
        """The GL window within window: the largest window without children.
        Returns (frame, size): frame, its parent's area on the root, which
        shows it, as (x, y, width, height); size, the GL window's own
        (width, height)."""
        best = None
        stack = [window]
        while stack:
            parent = stack.pop()
            for child in parent.query_tree().children:
                if child.query_tree().children:
                    stack.append(child)
                    continue
                g = child.get_geometry()
                if best is None or g.width * g.height > best[0] * best[1]:
                    best = (g.width, g.height, parent)
        if best is None:
            raise AssertionError("no GL window in the window")
        return self.geometry(best[2]), best[:2]

    def open_and_close(self, argv, env, interval=0.1):
        """Runs argv until its "Glimra" window appears, then closes the window
        as the window manager does. Fails if the program ends before its
        window opens. Returns (status, stdout, stderr)."""
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            window = wait_for(lambda: process.poll() is not None or self.find_window("Glimra"),
                              "the window", interval=interval)
            if process.poll() is not None:
                raise AssertionError("%s ended before its window opened" % os.path.basename(argv[0]))
            self.close_window(window)
            out, err = process.communicate(timeout=DEADLINE)
        finally:
            if process.poll() is None:
                process.kill()
                process.communicate()
        return process.returncode, out, err

    # Pixels.
    def screenshot(self, area=None):
        """Image of area (x, y, w, h; default the screen) as rows of (r, g, b)."""
        x, y, w, h = area or (0, 0) + self.screen
        root = self.connection.screen().root
        image = root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        return Image(w, h, data)

    # Input, through xdotool (XTEST), as a user's keyboard would send it.
    def focus(self, window):
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window.id)],
                       env=self.env(), check=True, timeout=DEADLINE)

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=self.env(), check=True, timeout=DEADLINE)

    def resize(self, window, width, height):
        """Resizes window as a window manager would, to width x height pixels."""
        subprocess.run(["xdotool", "windowsize", "--sync", str(window.id), str(width), str(height)],
                       env=self.env(), check=True, timeout=DEADLINE)

    def drag(self, button, start, end):
        """Presses button (1 left, 2 middle, 3 right) at start, moves the
        pointer to end and lets go; points (x, y) on the root."""
        subprocess.run(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1]),
                        "mousedown", str(button),
                        "mousemove", "--sync", str(end[0]), str(end[1]),
                        "mouseup", str(button)],
                       env=self.env(), check=True, timeout=DEADLINE)


class SharedDisplayTest(unittest.TestCase):
    """Tests of one class sharing one Xvfb and one private XDG_RUNTIME_DIR
    (mode 0700, as Qt wants it); env() is the environment for a program
    on that display."""

    @classmethod
    def setUpClass(cls):
        cls.x = Xvfb()
        cls.runtime = tempfile.TemporaryDirectory()
        os.chmod(cls.runtime.name, 0o700)

    @classmethod
    def tearDownClass(cls):
        cls.x.close()
        cls.runtime.cleanup()

    def env(self, **extra):
        return self.x.env(XDG_RUNTIME_DIR=self.runtime.name, **extra)


class Image:
    """A 24-bit screenshot, 4 bytes a pixel in B, G, R, X order."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def pixels(self):
        d = self.data
        for y in range(self.height):
            row = y * self.width * 4
            for x in range(self.width):
                i = row + x * 4
                yield x, y, d[i + 2], d[i + 1], d[i]

    def write_png(self, path):
        raw = bytearray()
        d = self.data
        for y in range(self.height):
            raw.append(0)
            row = y * self.width * 4
            for x in range(self.width):
                i = row + x * 4
                raw += bytes((d[i + 2], d[i + 1], d[i]))
        write_png(path, self.width, self.height, raw, alpha=False)

def components(image, predicate, min_area):
    """Connected regions (4-neighbour) of pixels where predicate(r, g, b) holds,
    with at least min_area pixels, as (area, centre x, centre y, width, height)."""
    w, h = image.width, image.height
    mask = bytearray(w * h)
    for x, y, r, g, b in image.pixels():
        if predicate(r, g, b):
            mask[y * w + x] = 1
    found = []
    for start in range(w * h):
        if not mask[start]:
            continue
        mask[start] = 0
        stack = [start]
        area = sx = sy = 0
        x0, x1, y0, y1 = w, -1, h, -1
        while stack:
            i = stack.pop()
            x, y = i % w, i // w
            area += 1
            sx += x
            sy += y
            x0, x1, y0, y1 = min(x0, x), max(x1, x), min(y0, y), max(y1, y)
            for j in (i - 1 if x > 0 else -1, i + 1 if x + 1 < w else -1,
                      i - w if y > 0 else -1, i + w if y + 1 < h else -1):
                if j >= 0 and mask[j]:
                    mask[j] = 0
                    stack.append(j)
        if area >= min_area:
            found.append((area, sx / area, sy / area, x1 - x0 + 1, y1 - y0 + 1))
    return found
