"""The layer order, checked on every #include of the project's own code.

usage: check_layers.py SOURCE_DIR
Exit status 0 when every include keeps to the order, 1 with one line per
include that does not.

Each folder is a layer and may include its own headers and those of the
layers it builds on (the libraries it links), never one above it:

    grid, generator  <  sim  <  startup  <  app  <  programs
                                startup  <  reference  <  bench, tests

Inside app/, a toolkit binding's headers (app/soqt/, app/win32/) stay in
its folder (and its own tests): the rest reach it through app/Toolkit.h,
which includes none. Only a binding names its toolkit's headers (Qt, SoQt,
Windows).
"""

import os
import re
import sys

BELOW = {
    "grid": set(),
    "generator": set(),
    "sim": {"grid", "generator"},
    "startup": {"sim", "grid", "generator"},
    "app": {"startup", "sim", "grid", "generator"},
    "programs": {"app", "startup", "sim", "grid", "generator"},
    "reference": {"startup", "sim", "grid", "generator"},
    "bench": {"reference", "app", "startup", "sim", "grid", "generator"},
}
# tests/ may include every layer, and its own helpers.
BELOW["tests"] = set(BELOW) | {"tests", "programs"}

BINDINGS = ("app/soqt/", "app/win32/")
# Headers that name a toolkit: allowed in its binding alone.
TOOLKIT_HEADERS = [
    (re.compile(r"^(Q[A-Za-z]+|Qt[A-Za-z]*/.*|Inventor/Qt/.*)$"), "app/soqt/"),
    (re.compile(r"^(windows|windowsx|winuser|wingdi|shellscalingapi)\.h$", re.I), "app/win32/"),
]
# Outside the bindings, the few places that must ask the platform itself,
# each behind one function: the free memory, binary standard output, and
# the live bench's clock of process start times.
PLATFORM_FILES = {"startup/MemoryCheck.cpp", "programs/Platform.cpp", "bench/ProcessClock.cpp"}
# A binding's own tests, which reach its parts past app/Toolkit.h.
BINDING_TESTS = {"tests/app_win32_test.cpp": "app/win32/"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def faults_of(root, path):
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    layer = rel.split("/")[0]
    allowed = BELOW[layer] | {layer}
    found = []
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{rel}:{number}: #include {kind}{name}"
            if kind == '"':
                target = name.split("/")[0]
                if target in BELOW and target not in allowed:
                    found.append(f"{where}: {layer}/ may not include {target}/")
                elif name.startswith(BINDINGS) and not rel.startswith(name[: name.index("/", 4) + 1]) \
                        and not name.startswith(BINDING_TESTS.get(rel, "-")):
                    found.append(f"{where}: a toolkit binding's headers stay in its folder;"
                                 " the rest reach it through app/Toolkit.h")
            else:
                for pattern, binding in TOOLKIT_HEADERS:
                    if pattern.match(name) and not rel.startswith(binding) and rel not in PLATFORM_FILES:
                        found.append(f"{where}: only {binding} names this toolkit")
    return found


def main():
    root = os.path.abspath(sys.argv[1])
    faults = []
    checked = 0
    for layer in sorted(BELOW):
        for folder, dirs, files in os.walk(os.path.join(root, layer)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    checked += 1
                    faults.extend(faults_of(root, os.path.join(folder, name)))
    for fault in faults:
        print(fault)
    if checked == 0:
        print(f"no sources found under {root}")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
