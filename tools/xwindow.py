"""X helpers shared by the window tests, CI and the icon maker: a private
Xvfb, polling for a condition, finding a top-level window by title, the
window manager's close request, and a PNG writer.

Every wait polls against a deadline: start-up of Xvfb, Qt and Mesa's
software GL can be slow on a loaded two-core machine, and nothing here
relies on a fixed sleep.
"""

import os
import struct
import subprocess
import time
import zlib

from Xlib import X, error as xerror, protocol

# Seconds to wait for any one condition; a pass never waits this long.
DEADLINE = 120.0
SCREEN = (1280, 1024)


class Timeout(AssertionError):
    """A condition that did not come true before its deadline."""


def wait_for(condition, what, deadline=DEADLINE, interval=0.1):
    """Polls condition() until it returns a true value, which is returned;
    raises Timeout after deadline seconds."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Timeout("timed out waiting for " + what)
        time.sleep(interval)


def start_xvfb(deadline=DEADLINE, screen=SCREEN):
    """An Xvfb of screen's size (width, height in pixels) on a free display
    number, which Xvfb itself picks and writes once it accepts clients
    (-displayfd). Returns (process, display name)."""
    read_fd, write_fd = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
         "%dx%dx24" % screen, "-nolisten", "tcp", "+extension", "GLX"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    end = time.monotonic() + deadline
    try:
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk or time.monotonic() > end:
                process.kill()
                process.wait()
                raise Timeout("Xvfb did not start")
            number += chunk
    finally:
        os.close(read_fd)
    return process, ":" + number.decode().strip()


def find_window(connection, title):
    """The mapped top-level window named title on connection's display, or None."""
    root = connection.screen().root
    try:
        children = root.query_tree().children
    except xerror.XError:
        return None
    for window in children:
        try:
            if window.get_wm_name() == title and \
                    window.get_attributes().map_state == X.IsViewable:
                return window
        except xerror.XError:
            continue
    return None


def close_window(connection, window):
    """What a window manager sends when the user closes the window."""
    wm_protocols = connection.intern_atom("WM_PROTOCOLS")
    wm_delete = connection.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=wm_protocols,
        data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    # A round trip, not only a flush: a client that disconnected right after
    # a flush lost the request now and then on a loaded machine.
    connection.sync()


def write_png(path, width, height, scanlines, alpha):
    """Writes a PNG of 8-bit RGB (or RGBA with alpha) pixels; scanlines holds
    each row's filter byte (0) and then its pixels."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(scanlines), 9)))
        f.write(chunk(b"IEND", b""))
