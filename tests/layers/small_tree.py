"""The source checks' tests run a check on a small tree of their own."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run_check(check, files):
    """Status and output of HERE/check on a tree holding files {path: text}."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, os.path.join(HERE, check), root], capture_output=True, text=True)
        return done.returncode, done.stdout
