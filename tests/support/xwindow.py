#!/usr/bin/python3
"""X helpers shared by the window tests, CI and the developer scripts: a
private Xvfb and the environment of the programs on it, polling for a
condition, finding a top-level window by title, and the window manager's
close request.

As a command, for shell scripts:

  xwindow.py with-xvfb [--screen WxH] -- COMMAND [ARG...]
      COMMAND on a private Xvfb (default 1280x1024), with DISPLAY naming it,
      a private XDG_RUNTIME_DIR and neither WAYLAND_DISPLAY nor
      QT_QPA_PLATFORM. Xvfb is stopped on every way out; INT, TERM and HUP
      go on to COMMAND. Exits with COMMAND's status (128 + N when signal N
      ended it), 125 if Xvfb did not start, 126 or 127 if COMMAND could not
      be run, 2 on a bad command line.
  xwindow.py close-window TITLE [SECONDS]
      Waits (default 300 s) for a mapped top-level window titled TITLE on
      $DISPLAY and sends it WM_DELETE_WINDOW. Exits 0 once sent, 1 if no
      such window appeared in time.

Every wait polls against a deadline: start-up of Xvfb, Qt and Mesa's
software GL can be slow on a loaded two-core machine, and nothing here
relies on a fixed sleep.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, error as xerror, protocol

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


def _ends_with_parent():
    """For a child process: a SIGTERM once the process that started it has
    gone, however it went (Linux's PR_SET_PDEATHSIG), so that not even a
    SIGKILL of its parent leaves it behind. Returns the preexec_fn."""
    try:
        prctl = ctypes.CDLL(None, use_errno=True).prctl
    except (OSError, AttributeError):
        return None
    parent = os.getpid()

    def preexec():
        prctl(1, signal.SIGTERM)   # PR_SET_PDEATHSIG
        if os.getppid() != parent:  # the parent went before prctl took effect
            os._exit(1)
    return preexec


def start_xvfb(screen=SCREEN, deadline=DEADLINE):
    """An Xvfb with GLX, screen (width, height) at 24 bits, on a free display
    number, which Xvfb itself picks and writes once it accepts clients
    (-displayfd). Returns (process, display name); stop_xvfb ends it. Raises
    Timeout, with the end of Xvfb's own output, if it does not start."""
    read_fd, write_fd = os.pipe()
    log = tempfile.TemporaryFile()
    # A process group of its own: a terminal's interrupt reaches the caller,
    # which stops Xvfb after what runs on it.
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % screen,
         "-nolisten", "tcp", "+extension", "GLX"],
        pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
        process_group=0, preexec_fn=_ends_with_parent())
    os.close(write_fd)
    number = b""
    end = time.monotonic() + deadline
    try:
        while not number.endswith(b"\n"):
            left = end - time.monotonic()
            chunk = os.read(read_fd, 16) if left > 0 and select.select([read_fd], [], [], left)[0] else b""
            if not chunk:   # out of time, or Xvfb ended
                log.seek(0)
                said = log.read().decode(errors="replace").strip().splitlines()[-5:]
                why = ("ended with status %d" % process.returncode if process.poll() is not None
                       else "named no display within %g s" % deadline)
                raise Timeout("Xvfb %s%s" % (why, "".join("\n  Xvfb: " + line for line in said)))
            number += chunk
    except BaseException:
        stop_xvfb(process)
        raise
    finally:
        os.close(read_fd)
        log.close()
    return process, ":" + number.decode().strip()


def stop_xvfb(process):
    process.terminate()
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# The variables by which Qt scales its windows: a program on a private
# display runs at scale 1 unless its caller sets one.
QT_SCALING = ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
              "QT_ENABLE_HIGHDPI_SCALING", "QT_DEVICE_PIXEL_RATIO", "QT_SCALE_FACTOR_ROUNDING_POLICY")


class PrivateDisplay:
    """A private Xvfb and a private XDG_RUNTIME_DIR (mode 0700, as Qt wants
    it) for the programs on it; env() is their environment. close(), or the
    end of a with block, stops Xvfb and removes the directory."""

    def __init__(self, screen=SCREEN):
        self.process, self.name = start_xvfb(screen)
        try:
            self.runtime = tempfile.mkdtemp(prefix="xwindow-runtime.")
            os.chmod(self.runtime, 0o700)
        except BaseException:
            stop_xvfb(self.process)
            raise

    def env(self, **extra):
        """os.environ for a program on this display, with extra on top. Qt
        asks for its X11 platform where neither variable points it elsewhere,
        at scale 1 unless extra sets a scale factor."""
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        for name in QT_SCALING:
            env.pop(name, None)
        env["DISPLAY"] = self.name
        env["XDG_RUNTIME_DIR"] = self.runtime
        env.update(extra)
        return env

    def close(self):
        stop_xvfb(self.process)
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.close()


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


# The commands.

def _with_xvfb(screen, argv):
    child = None

    def on_signal(number, frame):
        if child is None:
            raise SystemExit(128 + number)   # unwinds, stopping Xvfb
        try:
            os.killpg(child.pid, number)
        except ProcessLookupError:
            pass

    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        if signal.getsignal(number) != signal.SIG_IGN:   # as a background job's INT
            signal.signal(number, on_signal)
    try:
        x = PrivateDisplay(screen)
    except Timeout as e:
        print("xwindow.py with-xvfb: %s" % e, file=sys.stderr)
        return 125
    with x:
        # COMMAND and what it starts form a process group, which the signals
        # above reach once each, whether they came from a terminal or a kill.
        try:
            child = subprocess.Popen(argv, env=x.env(), process_group=0)
        except OSError as e:
            print("xwindow.py with-xvfb: cannot run %s: %s" % (argv[0], e.strerror),
                  file=sys.stderr)
            return 127 if isinstance(e, FileNotFoundError) else 126
        status = child.wait()
    return status if status >= 0 else 128 - status


def _close_window(title, seconds):
    try:
        connection = xdisplay.Display()
    except (xerror.DisplayError, xerror.DisplayNameError) as e:
        print("xwindow.py close-window: cannot open display %r: %s"
              % (os.environ.get("DISPLAY"), e), file=sys.stderr)
        return 1
    try:
        window = wait_for(lambda: find_window(connection, title), "a window titled %r" % title,
                          deadline=seconds, interval=0.2)
    except Timeout:
        print("xwindow.py close-window: no window titled %r appeared on %s in %g s"
              % (title, connection.get_display_name(), seconds), file=sys.stderr)
        return 1
    close_window(connection, window)
    print("xwindow.py close-window: window %r (0x%x) appeared; sent WM_DELETE_WINDOW"
          % (title, window.id))
    connection.close()
    return 0


def main(args):
    usage = ("usage: xwindow.py with-xvfb [--screen WxH] -- COMMAND [ARG...]\n"
             "       xwindow.py close-window TITLE [SECONDS]")
    try:
        if args[:1] == ["with-xvfb"]:
            screen = SCREEN
            if args[1:2] == ["--screen"]:
                screen = tuple(int(v) for v in args[2].split("x"))
                if len(screen) != 2 or min(screen) < 1:
                    raise ValueError(args[2])
                args = args[2:]
            if args[1:2] == ["--"] and len(args) > 2:
                return _with_xvfb(screen, args[2:])
        elif args[:1] == ["close-window"] and len(args) in (2, 3):
            return _close_window(args[1], float(args[2]) if len(args) == 3 else 300.0)
    except (IndexError, ValueError):
        pass
    print(usage, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
