#!/usr/bin/python3
"""Makes quendar's desktop icons from the program's own fire: runs quendar
with no arguments under an Xvfb of its own, takes a screenshot of the
burning fire, crops a square around it and writes it at the hicolor theme's
usual sizes, with the black background made transparent.

usage: tools/make_icons.py [PATH_TO_QUENDAR [OUT_DIR]]
       (defaults build/programs/quendar and dist/icons; writes
        OUT_DIR/hicolor/NxN/apps/quendar.png)

Needs Xvfb and python3-xlib (tools/setup.sh test installs both) and
python3-pil. The fire moves, so each run gives a slightly different flame;
the icons in dist/ are committed and remade only on purpose.
"""

import os
import sys

try:
    from PIL import Image, ImageChops
except ImportError:
    raise SystemExit("make_icons: needs Pillow: apt-get install python3-pil")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import xharness as xh  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
BRIGHT = 40           # a channel above this is fire, not background
LIT = 3000            # pixels above BRIGHT in a frame of the burning fire
OUTSIDE = 0.003       # share of the fire's brightness left outside the square at each end
PAD = 0.06            # space added around the fire, as a share of the side


def premultiplied(shot):
    """A screenshot of the fire as premultiplied RGBA: the fire was added
    onto black, so a pixel is its colour times its coverage, and alpha is
    its brightest channel."""
    rgb = Image.frombytes("RGB", (shot.width, shot.height), bytes(shot.data), "raw", "BGRX")
    r, g, b = rgb.split()
    return Image.merge("RGBa", (r, g, b, ImageChops.lighter(ImageChops.lighter(r, g), b)))


def lit_pixels(image):
    return sum(image.getchannel("a").histogram()[BRIGHT + 1:])


def shoot_fire(quendar):
    """The scene of quendar's window (the render area without the frame
    rate) once the fire burns, as premultiplied RGBA."""
    try:
        with xh.Xvfb() as x:
            program = xh.RunningProgram(x, [quendar], x.env())
            def burning():
                image = premultiplied(program.shot())
                return image if lit_pixels(image) >= LIT else None
            try:
                image = xh.wait_for(burning, "the fire")
                status = program.close()
            finally:
                program.kill()
    except AssertionError as e:   # a Timeout, or the program's early end
        raise SystemExit("make_icons: %s" % e)
    if status != 0:
        raise SystemExit("make_icons: quendar ended with status %d" % status)
    return image


def fire_square(image):
    """The square (left, top, right, bottom) around the fire: the columns and
    rows that hold all but OUTSIDE of its brightness at either end, so that
    a few stray particles do not make the flame small, padded by PAD."""
    w, h = image.size
    fire = image.getchannel("a").point(lambda v: v if v > BRIGHT else 0).tobytes()
    column = [sum(fire[c::w]) for c in range(w)]
    row = [sum(fire[r * w:(r + 1) * w]) for r in range(h)]
    total = sum(column)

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
    return left, top, left + side, top + side


def main():
    quendar = sys.argv[1] if len(sys.argv) > 1 else "build/programs/quendar"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "dist/icons"
    if len(sys.argv) > 3:
        raise SystemExit(__doc__)
    image = shoot_fire(os.path.abspath(quendar))
    square = image.crop(fire_square(image))
    for size in SIZES:
        path = os.path.join(out_dir, "hicolor", "%dx%d" % (size, size), "apps", "quendar.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # Averaged down over premultiplied pixels, then straight alpha for PNG.
        square.resize((size, size), Image.BOX).convert("RGBA").save(path)
        print(path)


if __name__ == "__main__":
    main()
