"""quendar-sim and its warm-up cache as a user meets them: a second start
loads what the first kept and prints the same bytes; a damaged, foreign or
misplaced entry is refused without a trace in the output and computed again;
a cache folder that cannot be written costs only the keeping; two starts at
once leave one sound entry.

usage: cache_test.py PATH_TO_QUENDAR_SIM "G N STEPS" "G N STEPS"
The first run is stored (its warm-up is worth keeping) and short; the second
is the one started twice at once.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

QUENDAR_SIM = None
SHORT = None
CONCURRENT = None

# Offsets of the entry (startup/WarmUpCache.h).
BYTE_ORDER_MARK = 8
VERSION = 12
FINGERPRINT = 16
HEADER = 112
PARTICLE = 44
CHECKSUM = 8

RUN_SECONDS = 600


def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def resealed(data):
    """data with its checksum made right again: only the field changed is wrong."""
    body = bytes(data[:-CHECKSUM])
    return body + struct.pack("<Q", fnv1a(body))


class CacheTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference = {}
        for args in (SHORT, CONCURRENT):
            result = cls.run_sim(None, args, {"QUENDAR_NO_CACHE": "1"})
            assert result.returncode == 0 and result.stderr == b"", result.stderr
            cls.reference[args] = result.stdout

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="quendar-cache-test.")
        self.folder = os.path.join(self.home, "cache", "quendar")

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    @staticmethod
    def run_sim(home, args, extra=None, prefix=()):
        env = dict(os.environ)
        env.pop("QUENDAR_NO_CACHE", None)
        if home is not None:
            env["HOME"] = home
            env["XDG_CACHE_HOME"] = os.path.join(home, "cache")
        env.update(extra or {})
        return subprocess.run(list(prefix) + [QUENDAR_SIM] + args.split(), env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=RUN_SECONDS)

    def entries(self):
        if not os.path.isdir(self.folder):
            return []
        return sorted(os.listdir(self.folder))

    def entry_path(self):
        names = self.entries()
        self.assertEqual(len(names), 1, names)
        self.assertTrue(names[0].endswith(".warmup"), names)
        return os.path.join(self.folder, names[0])

    def assert_same_bytes(self, args, result, stderr_lines=0):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, self.reference[args])
        self.assertEqual(len(result.stderr.splitlines()), stderr_lines, result.stderr)

    def assert_sound(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(struct.unpack("<Q", data[-CHECKSUM:])[0], fnv1a(data[:-CHECKSUM]))

    def test_second_start_loads_what_the_first_kept(self):
        self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT))
        path = self.entry_path()
        self.assert_sound(path)
        self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT))
        # A loaded entry is what the run used: one changed velocity, sealed
        # again, shows in the output (and is refused by no check).
        with open(path, "rb") as f:
            data = bytearray(f.read())
        offset = HEADER + 5 * 4
        value = struct.unpack_from("<f", data, offset)[0]
        struct.pack_into("<f", data, offset, value + 0.5)
        with open(path, "wb") as f:
            f.write(resealed(data))
        changed = self.run_sim(self.home, SHORT)
        self.assertEqual(changed.returncode, 0)
        self.assertNotEqual(changed.stdout, self.reference[SHORT])
        # Switched off, the cache is neither read nor written.
        os.remove(path)
        self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT, {"QUENDAR_NO_CACHE": "1"}))
        self.assertEqual(self.entries(), [])

    def test_small_starts_are_not_kept(self):
        self.assertEqual(self.run_sim(self.home, "1 400 0").returncode, 0)
        self.assertEqual(self.entries(), [])

    def test_damaged_and_foreign_entries_are_refused_and_replaced(self):
        self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT))
        path = self.entry_path()
        with open(path, "rb") as f:
            good = f.read()

        def swapped_byte_order(data):
            d = bytearray(data)
            d[BYTE_ORDER_MARK:BYTE_ORDER_MARK + 4] = d[BYTE_ORDER_MARK:BYTE_ORDER_MARK + 4][::-1]
            return resealed(d)

        def other_version(data):
            d = bytearray(data)
            struct.pack_into("<I", d, VERSION, struct.unpack_from("<I", d, VERSION)[0] + 1)
            return resealed(d)

        def other_fingerprint(data):
            d = bytearray(data)
            d[FINGERPRINT] = ord("g")
            return resealed(d)

        def flipped(data):
            d = bytearray(data)
            d[len(d) // 2] ^= 0x10
            return bytes(d)

        cases = {
            "cut short": good[:len(good) - 100],
            "one byte longer": good + b"\0",
            "one bit flipped": flipped(good),
            "checksum flipped": good[:-1] + bytes([good[-1] ^ 1]),
            "other version": other_version(good),
            "other byte order": swapped_byte_order(good),
            "other build": other_fingerprint(good),
            "not ours": os.urandom(len(good)),
            "empty": b"",
        }
        for name, data in cases.items():
            with self.subTest(name):
                with open(path, "wb") as f:
                    f.write(data)
                self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT))
                # Computed again and kept in its place, sound.
                self.assertEqual(self.entry_path(), path)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), good)

        with self.subTest("a folder in the entry's place"):
            os.remove(path)
            os.mkdir(path)
            self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT), stderr_lines=1)
            self.assertTrue(os.path.isdir(path))

    def test_a_folder_that_cannot_be_written_costs_only_the_keeping(self):
        blocker = os.path.join(self.home, "file")
        with open(blocker, "w") as f:
            f.write("not a folder\n")
        cases = [
            ("cache path is a file", {"XDG_CACHE_HOME": blocker}, 1),
            ("cache folder below a file", {"XDG_CACHE_HOME": os.path.join(blocker, "below")}, 1),
            ("home does not exist", {"HOME": os.path.join(self.home, "missing"), "XDG_CACHE_HOME": ""}, 0),
            ("no home", {"HOME": "", "XDG_CACHE_HOME": ""}, 0),
            ("relative cache path and no home", {"HOME": "", "XDG_CACHE_HOME": "relative"}, 0),
        ]
        for name, extra, lines in cases:
            with self.subTest(name):
                self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT, extra), stderr_lines=lines)
        self.assertFalse(os.path.exists(os.path.join(self.home, "missing")))
        self.assertFalse(os.path.exists(os.path.join(os.getcwd(), "relative")))

    def test_a_read_only_file_system_costs_only_the_keeping(self):
        # A read-only bind of the home through bubblewrap: root may write
        # anywhere a permission bit forbids it, not on a read-only mount.
        bwrap = shutil.which("bwrap")
        probe = [bwrap, "--bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "true"] if bwrap else None
        if probe is None or subprocess.run(probe, capture_output=True).returncode != 0:
            self.skipTest("bubblewrap cannot make a read-only mount here")
        os.makedirs(os.path.join(self.home, "cache"))
        prefix = [bwrap, "--bind", "/", "/", "--ro-bind", self.home, self.home, "--dev", "/dev",
                  "--proc", "/proc", "--"]
        self.assert_same_bytes(SHORT, self.run_sim(self.home, SHORT, prefix=prefix), stderr_lines=1)
        self.assertEqual(self.entries(), [])

    def test_two_starts_at_once_print_the_same_bytes_and_leave_one_sound_entry(self):
        env = dict(os.environ, HOME=self.home, XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        env.pop("QUENDAR_NO_CACHE", None)
        runs = [subprocess.Popen([QUENDAR_SIM] + CONCURRENT.split(), env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE) for _ in range(2)]
        for run in runs:
            out, err = run.communicate(timeout=RUN_SECONDS)
            self.assertEqual(run.returncode, 0, err)
            self.assertEqual(err, b"")
            self.assertEqual(out, self.reference[CONCURRENT])
        path = self.entry_path()
        self.assert_sound(path)
        result = self.run_sim(self.home, CONCURRENT)
        self.assert_same_bytes(CONCURRENT, result)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    QUENDAR_SIM, SHORT, CONCURRENT = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
