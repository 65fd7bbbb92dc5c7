"""Helpers for the window tests, the hostile programs test, the sanitizer's
launcher and the icon maker: a private Xvfb with an X connection of its own,
the program in its window, screenshots, keys and the window manager's close
request.

Every wait polls a condition against a generous deadline: the tests must hold
on a loaded two-core machine, so nothing relies on a fixed sleep.
"""

import os
import shlex
import struct
import subprocess
import tempfile
import unittest
import zlib

from Xlib import X, display as xdisplay, error as xerror

from xwindow import DEADLINE, SCREEN, PrivateDisplay, close_window, find_window, wait_for  # noqa: F401

TITLE = "Glimra"
# The binding the program was built with, as ctest tells it: SoQt's own
# options, scale factors and decoration are tried with SoQt alone.
QT = os.environ.get("QUENDAR_TOOLKIT", "SoQt") == "SoQt"
# The examiner viewer's decoration around its render area, in pixels: the
# thumbwheels and buttons left and right, the wheels' labels below (SoQt's;
# the Win32 binding's viewer has none).
VIEWER_SIDE = 30 if QT else 0
VIEWER_BOTTOM = 30 if QT else 0
# The frame rate is drawn in the render area's lower left corner, within
# this many pixels of its bottom and of its left edge.
FRAME_RATE_HEIGHT = 40
FRAME_RATE_WIDTH = 260


def program_command(path, args=()):
    """The command that runs the program at path with args: behind the
    command prefix in QUENDAR_RUNNER when that is set (split as a shell
    splits it), such as the Wine loader for a Windows build."""
    return shlex.split(os.environ.get("QUENDAR_RUNNER", "")) + [path] + list(args)


class Xvfb(PrivateDisplay):
    """A private Xvfb (see PrivateDisplay), its screen screen pixels large
    (width, height), and an X connection to it."""

    def __init__(self, screen=SCREEN):
        super().__init__(screen)
        self.screen = screen
        try:
            self.connection = xdisplay.Display(self.name)
        except BaseException:
            super().close()
            raise

    def close(self):
        try:
            self.connection.close()
        except Exception:
            pass
        super().close()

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
        Returns (frame, size): frame, the area on the root that shows it, as
        (x, y, width, height); size, the GL window's own (width, height).
        Under Qt 5 the GL window has a native parent of its own, which holds
        its place in the viewer and shows it (clipped to it): frame is that
        parent's area. Under Qt 6 the GL window stands in the main window
        itself, where Qt puts it in its container widget's place: frame is
        its own area."""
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
                    best = (g.width, g.height, child if parent == window else parent)
        if best is None:
            raise AssertionError("no GL window in the window")
        return self.geometry(best[2]), best[:2]

    def margins(self, window, area):
        """(left, top, right, bottom): how far area (x, y, w, h, on the root)
        stands inside window's edges."""
        x, y, w, h = self.geometry(window)
        ax, ay, aw, ah = area
        return (ax - x, ay - y, x + w - ax - aw, y + h - ay - ah)

    def menus(self):
        """The mapped override-redirect top-level windows (a popup menu is
        one), as (x, y, width, height) on the root."""
        found = []
        for child in self.connection.screen().root.query_tree().children:
            try:
                attributes = child.get_attributes()
                if attributes.map_state == X.IsViewable and attributes.override_redirect:
                    found.append(self.geometry(child))
            except xerror.XError:   # gone meanwhile
                continue
        return found

    def open_and_close(self, argv, env, interval=0.1):
        """Runs argv until its window appears, then closes the window as the
        window manager does. Fails if the program ends before its window
        opens. Returns (status, stdout, stderr)."""
        program = RunningProgram(self, argv, env, interval)
        status = program.close()
        return status, program.out, program.err

    # Pixels.
    def screenshot(self, area=None):
        """Image of area (x, y, w, h; default the screen) as rows of (r, g, b)."""
        x, y, w, h = area or (0, 0) + self.screen
        root = self.connection.screen().root
        image = root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image(w, h, image.data)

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

    def click(self, button, at):
        """Moves the pointer to at (x, y on the root) and clicks button there."""
        subprocess.run(["xdotool", "mousemove", "--sync", str(at[0]), str(at[1]), "click", str(button)],
                       env=self.env(), check=True, timeout=DEADLINE)

    def drag(self, button, start, end):
        """Presses button (1 left, 2 middle, 3 right) at start, moves the
        pointer to end and lets go; points (x, y) on the root."""
        subprocess.run(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1]),
                        "mousedown", str(button),
                        "mousemove", "--sync", str(end[0]), str(end[1]),
                        "mouseup", str(button)],
                       env=self.env(), check=True, timeout=DEADLINE)


class RunningProgram:
    """argv on the Xvfb x with env, its window titled TITLE open: the
    constructor waits for the window and fails if the program ends first.
    Its standard output and error go to files, so that no full pipe can
    stall it, and are in out and err once it has ended."""

    def __init__(self, x, argv, env, interval=0.1):
        self.x = x
        self.name = os.path.basename(argv[0])
        self.out = self.err = None
        self._files = (tempfile.TemporaryFile(), tempfile.TemporaryFile())
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._files[0], stderr=self._files[1])
        try:
            self.window = wait_for(lambda: self.process.poll() is not None or x.find_window(TITLE),
                                   "the window titled " + TITLE, interval=interval)
            if self.process.poll() is not None:
                self._collect()
                raise AssertionError("%s ended with status %d before its window opened: %r"
                                     % (self.name, self.process.returncode, self.err))
        except BaseException:
            self.kill()
            raise

    def render_area(self):
        """(x, y, w, h) of the viewer's render area on the root."""
        x, y, w, h = self.x.geometry(self.window)
        return (x + VIEWER_SIDE, y, w - 2 * VIEWER_SIDE, h - VIEWER_BOTTOM)

    def scene_area(self):
        """The render area above the frame rate's strip: the scene alone."""
        x, y, w, h = self.render_area()
        return (x, y, w, h - FRAME_RATE_HEIGHT)

    def frame_rate_strip(self):
        """The render area's lower left corner, where the frame rate is drawn."""
        x, y, w, h = self.render_area()
        return (x, y + h - FRAME_RATE_HEIGHT, FRAME_RATE_WIDTH, FRAME_RATE_HEIGHT)

    def shot(self):
        """A screenshot of the scene area."""
        return self.x.screenshot(self.scene_area())

    def close(self):
        """WM_DELETE_WINDOW; returns the exit status, or raises if the program
        does not end within the deadline."""
        self.x.close_window(self.window)
        try:
            self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("%s did not end within %g s of the close request"
                                 % (self.name, DEADLINE))
        self._collect()
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._collect()

    def _collect(self):
        if self.out is None:
            for f in self._files:
                f.seek(0)
            self.out, self.err = (f.read() for f in self._files)
            for f in self._files:
                f.close()


class SharedDisplayTest(unittest.TestCase):
    """Tests of one class sharing one Xvfb (and its XDG_RUNTIME_DIR); env()
    is the environment for a program on that display."""

    @classmethod
    def setUpClass(cls):
        cls.x = Xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.x.close()

    def env(self, **extra):
        return self.x.env(**extra)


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
        """A PNG of 8-bit RGB pixels, each row after its filter byte (0)."""
        raw = bytearray()
        d = self.data
        for y in range(self.height):
            raw.append(0)
            row = y * self.width * 4
            for x in range(self.width):
                i = row + x * 4
                raw += bytes((d[i + 2], d[i + 1], d[i]))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + \
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
            f.write(chunk(b"IEND", b""))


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
