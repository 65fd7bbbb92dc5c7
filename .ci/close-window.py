#!/usr/bin/python3
"""Waits for a mapped top-level window with the given title on $DISPLAY, then
closes it the way a window manager does when the user closes it: a
WM_DELETE_WINDOW client message.

usage: close-window.py TITLE [TIMEOUT_S]        (default 300 s)

Exits 0 once the request is sent, 1 if no such window appeared in time.
"""

import os
import sys

from Xlib import display as xdisplay, error as xerror

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import xwindow  # noqa: E402


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: close-window.py TITLE [TIMEOUT_S]", file=sys.stderr)
        return 2
    title = argv[1]
    timeout = float(argv[2]) if len(argv) == 3 else 300.0
    try:
        connection = xdisplay.Display()
    except (xerror.DisplayError, xerror.DisplayNameError) as e:
        print("close-window.py: cannot open display %r: %s" % (os.environ.get("DISPLAY"), e),
              file=sys.stderr)
        return 1
    try:
        window = xwindow.wait_for(lambda: xwindow.find_window(connection, title),
                             "a window titled %r" % title, deadline=timeout, interval=0.2)
    except xwindow.Timeout:
        print("close-window.py: no window titled %r appeared on %s in %g s"
              % (title, connection.get_display_name(), timeout), file=sys.stderr)
        return 1
    xwindow.close_window(connection, window)
    print("close-window.py: window %r (0x%x) appeared; sent WM_DELETE_WINDOW"
          % (title, window.id))
    connection.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
