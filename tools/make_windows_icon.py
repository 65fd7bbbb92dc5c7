#!/usr/bin/python3
"""Writes quendar's Windows icon, an .ico file, from the desktop icons that
tools/make_icons.py made: each size below is taken from its own PNG, never
rescaled. Sizes under 256 are stored as 32-bit bitmaps with their AND mask,
the form every version of Windows reads; 256 as PNG, the form Windows
expects at that size. The same PNGs give the same bytes.

usage: tools/make_windows_icon.py ICONS_DIR OUT.ico
       (ICONS_DIR holds hicolor/NxN/apps/quendar.png, as dist/icons does)

The Windows build runs it when it is configured. Needs Pillow (python3-pil).
"""

import io
import os
import struct
import sys

from PIL import Image

SIZES = (16, 24, 32, 48, 64, 128, 256)
PNG_FROM = 256        # this size and larger are stored as PNG


def bitmap(image):
    """image (RGBA) as an icon bitmap: BITMAPINFOHEADER of twice the height
    (colour and mask together), BGRA rows bottom-up, then the AND mask (1 bit
    a pixel, set where the pixel is fully transparent, rows padded to 32 bits)."""
    w, h = image.size
    pixels = image.load()
    mask_stride = (w + 31) // 32 * 4
    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(h)):
        row_mask = bytearray(mask_stride)
        for x in range(w):
            r, g, b, a = pixels[x, y]
            colour += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def png(image):
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=False)
    return out.getvalue()


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    icons_dir, out_path = argv[1], argv[2]
    images = []
    for size in SIZES:
        path = os.path.join(icons_dir, "hicolor", "%dx%d" % (size, size), "apps", "quendar.png")
        with Image.open(path) as source:
            image = source.convert("RGBA")
        if image.size != (size, size):
            raise SystemExit("make_windows_icon: %s is %dx%d, not %dx%d" % (path, *image.size, size, size))
        images.append((size, png(image) if size >= PNG_FROM else bitmap(image)))

    # ICONDIR, then one ICONDIRENTRY an image (a width or height of 0 means
    # 256), then the images in the same order.
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = len(out) + 16 * len(images)
    for size, data in images:
        side = size if size < 256 else 0
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(out_path + ".partial", "wb") as f:
        f.write(out)
    os.replace(out_path + ".partial", out_path)


if __name__ == "__main__":
    main(sys.argv)
