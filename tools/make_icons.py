#!/usr/bin/python3
"""Makes quendar's desktop icons from the program's own fire: runs quendar
with no arguments under an Xvfb of its own, takes a screenshot of the
burning fire, crops a square around it and writes it at the hicolor theme's
usual sizes, with the black background made transparent.

usage: tools/make_icons.py [PATH_TO_QUENDAR [OUT_DIR]]
       (defaults build/programs/quendar and dist/icons; writes
        OUT_DIR/hicolor/NxN/apps/quendar.png)

Needs Xvfb and python3-xlib (tools/setup.sh test installs both). The fire
moves, so each run gives a slightly different flame; the icons in dist/ are
committed and remade only on purpose.
"""

import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from xwindow import DEADLINE, Timeout, close_window, find_window, start_xvfb, wait_for, write_png

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
BURN = 3.0            # seconds of fire before the shot, well past the warm-up
# The examiner viewer's decoration around its render area, in pixels: the
# wheels on the left and right, the wheel labels below.
SIDE_MARGIN = 32
BOTTOM_MARGIN = 32
# The frame rate is drawn in the render area's lower left corner: the fire
# is looked for above this many pixels from the render area's bottom.
FRAME_RATE_STRIP = 60
BRIGHT = 40           # a channel above this is fire, not background
OUTSIDE = 0.003       # share of the fire's brightness left outside the square at each end
PAD = 0.06            # space added around the fire, as a share of the side


def shoot_fire(quendar):
    """The render area of quendar's window after BURN seconds of fire, as
    (width, height, rows of (r, g, b) tuples)."""
    try:
        xvfb, name = start_xvfb()
    except Timeout as e:
        raise SystemExit("make_icons: %s" % e)
    runtime = tempfile.TemporaryDirectory()
    os.chmod(runtime.name, 0o700)
    env = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=runtime.name)
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("WAYLAND_DISPLAY", None)
    program = None
    try:
        connection = xdisplay.Display(name)
        program = subprocess.Popen([quendar], env=env, stdin=subprocess.DEVNULL)
        try:
            window = wait_for(lambda: program.poll() is not None or find_window(connection, "Glimra"),
                              "the window titled Glimra")
        except Timeout as e:
            raise SystemExit("make_icons: %s" % e)
        if program.poll() is not None:
            raise SystemExit("make_icons: quendar ended with status %d" % program.returncode)
        time.sleep(BURN)
        g = window.get_geometry()
        at = window.translate_coords(connection.screen().root, 0, 0)
        x, y = -at.x + SIDE_MARGIN, -at.y
        w, h = g.width - 2 * SIDE_MARGIN, g.height - BOTTOM_MARGIN
        data = connection.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        close_window(connection, window)
        if program.wait(timeout=DEADLINE) != 0:
            raise SystemExit("make_icons: quendar ended with status %d" % program.returncode)
        connection.close()
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        xvfb.terminate()
        xvfb.wait()
        runtime.cleanup()
    # 32 bits a pixel, in B, G, R, X order.
    rows = [[(data[i + 2], data[i + 1], data[i]) for i in range(r * w * 4, (r + 1) * w * 4, 4)]
            for r in range(h)]
    return w, h, rows


def fire_square(w, h, rows):
    """The square (left, top, side) around the fire: the columns and rows
    that hold all but OUTSIDE of its brightness at either end, so that a few
    stray particles do not make the flame small, padded by PAD."""
    column = [0] * w
    row = [0] * h
    for r in range(h - FRAME_RATE_STRIP):
        for c, pixel in enumerate(rows[r]):
            v = max(pixel)
            if v > BRIGHT:
                column[c] += v
                row[r] += v
    total = sum(column)
    if total == 0:
        raise SystemExit("make_icons: no fire on the screen")

    def span(sums):
        acc, lo = 0, 0
        while acc + sums[lo] <= total * OUTSIDE:
            acc += sums[lo]
            lo += 1
        acc, hi = 0, len(sums)
        while acc + sums[hi - 1] <= total * OUTSIDE:
            acc += sums[hi - 1]
            hi -= 1
        return lo, hi

    (x0, x1), (y0, y1) = span(column), span(row)
    side = min(int(max(x1 - x0, y1 - y0) * (1 + 2 * PAD)), w, h)
    left = min(max((x0 + x1 - side) // 2, 0), w - side)
    top = min(max((y0 + y1 - side) // 2, 0), h - side)
    return left, top, side


def with_alpha(pixel):
    """The fire was added onto black, so a pixel is its colour times its
    coverage: alpha is the brightest channel, and the colour divided by it
    gives back the same pixel over black."""
    a = max(pixel)
    if a == 0:
        return (0.0, 0.0, 0.0, 0.0)
    return (pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, a / 255.0)   # premultiplied


def area_weights(source, target):
    """For each target index, the (source index, share) pairs that cover it."""
    scale = source / target
    result = []
    for i in range(target):
        lo, hi = i * scale, (i + 1) * scale
        taps = []
        j = int(lo)
        while j < hi and j < source:
            share = min(hi, j + 1) - max(lo, j)
            if share > 1e-12:
                taps.append((j, share / scale))
            j += 1
        result.append(taps)
    return result


def scaled(square, side, size):
    """square (side x side premultiplied RGBA) averaged down to size x size."""
    weights = area_weights(side, size)
    narrow = [[tuple(sum(row[j][k] * s for j, s in taps) for k in range(4)) for taps in weights]
              for row in square]
    return [[tuple(sum(narrow[j][c][k] * s for j, s in taps) for k in range(4)) for c in range(size)]
            for taps in weights]


def write_icon(path, rows):
    """rows of premultiplied RGBA floats, as a PNG of straight 8-bit RGBA."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b, a in row:
            if a <= 0.0:
                raw += b"\0\0\0\0"
                continue
            raw += bytes(min(255, round(v / a * 255)) for v in (r, g, b))
            raw.append(min(255, round(a * 255)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, len(rows[0]), len(rows), raw, alpha=True)


def main():
    quendar = sys.argv[1] if len(sys.argv) > 1 else "build/programs/quendar"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "dist/icons"
    if len(sys.argv) > 3:
        raise SystemExit(__doc__)
    w, h, rows = shoot_fire(os.path.abspath(quendar))
    left, top, side = fire_square(w, h, rows)
    square = [[with_alpha(p) for p in row[left:left + side]] for row in rows[top:top + side]]
    for size in SIZES:
        path = os.path.join(out_dir, "hicolor", "%dx%d" % (size, size), "apps", "quendar.png")
        write_icon(path, scaled(square, side, size))
        print(path)


if __name__ == "__main__":
    main()
