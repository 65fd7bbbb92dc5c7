"""Running a program with its standard error on a terminal (a pseudo-terminal
of the test's own) and collecting what it writes there."""

import os
import pty
import threading


class TerminalStderr:
    """A pseudo-terminal for a child's standard error. Pass slave as the
    child's stderr, then call started(); text() returns what the child wrote,
    once it has ended. A thread drains the terminal as the child writes, so a
    child never blocks on a full one."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        self.data = bytearray()
        self.reader = threading.Thread(target=self._drain, daemon=True)

    def started(self):
        """Call once the child holds the slave side: the test's copy closes,
        so the terminal ends when the child does."""
        os.close(self.slave)
        self.reader.start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:   # EIO: every slave side closed
                break
            if not chunk:
                break
            self.data += chunk

    def text(self, timeout):
        """Everything written, with the terminal's \\r\\n for a line break
        turned back into \\n."""
        self.reader.join(timeout)
        if self.reader.is_alive():
            raise AssertionError("the terminal stayed open %s s after the program ended" % timeout)
        os.close(self.master)
        return bytes(self.data).replace(b"\r\n", b"\n")
