"""check_layers.py against small trees: the include it must refuse, and the
ones it must let pass.

usage: check_layers_test.py
"""

import unittest
from functools import partial

from small_tree import run_check as run_on_tree

run_check = partial(run_on_tree, "check_layers.py")


class CheckLayersTest(unittest.TestCase):
    def test_refused_includes(self):
        cases = [
            ("grid/A.cpp", '#include "sim/Step.h"\n', "grid/ may not include sim/"),
            ("sim/A.cpp", '#include "startup/Scene.h"\n', "sim/ may not include startup/"),
            ("startup/A.h", '  #  include "app/Viewer.h"\n', "startup/ may not include app/"),
            ("sim/A.cpp", '#include "reference/StraightforwardStep.h"\n', "may not include reference/"),
            ("app/A.cpp", '#include "bench/x.h"\n', "app/ may not include bench/"),
            ("app/A.cpp", '#include "tests/support/sim_fixture.h"\n', "app/ may not include tests/"),
            ("app/Viewer.cpp", '#include "app/soqt/DevicePixelViewer.h"\n', "through app/Toolkit.h"),
            ("app/Toolkit.h", '#include "app/win32/Viewer.h"\n', "stay in its folder"),
            ("app/soqt/B.cpp", '#include "app/win32/Win32Toolkit.h"\n', "through app/Toolkit.h"),
            ("sim/A.cpp", "#include <QWidget>\n", "only app/soqt/ names this toolkit"),
            ("app/Program.cpp", "#include <Inventor/Qt/SoQt.h>\n", "only app/soqt/"),
            ("sim/A.cpp", "#include <windows.h>\n", "only app/win32/ names this toolkit"),
            ("bench/live_bench.cpp", "#include <windows.h>\n", "only app/win32/ names this toolkit"),
            ("tests/unit/app/app_scene_test.cpp", '#include "app/win32/Keys.h"\n', "through app/Toolkit.h"),
            ("tests/unit/app/app_win32_test.cpp", '#include "app/soqt/DevicePixelViewer.h"\n', "through app/Toolkit.h"),
        ]
        for path, text, message in cases:
            with self.subTest(path=path, text=text):
                status, out = run_check({path: text})
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)

    def test_allowed_includes(self):
        files = {
            "grid/A.cpp": '#include "grid/B.h"\n#include <cstdint>\n',
            "sim/A.cpp": '#include "grid/B.h"\n#include "generator/G.h"\n#include <Inventor/SbVec3f.h>\n',
            "app/Toolkit.h": "#include <Inventor/actions/SoGLRenderAction.h>\n",
            "app/soqt/SoQtToolkit.cpp": '#include <QWidget>\n#include <Inventor/Qt/SoQt.h>\n#include "app/soqt/D.h"\n',
            "app/win32/W.cpp": '#include <windows.h>\n#include "app/win32/W.h"\n',
            "startup/MemoryCheck.cpp": "#include <windows.h>\n",
            "bench/ProcessClock.cpp": "#include <windows.h>\n",
            "tests/unit/app/app_win32_test.cpp": '#include "app/win32/Keys.h"\n#include "app/Toolkit.h"\n',
            "tests/t.cpp": '#include "reference/StraightforwardStep.h"\n#include "app/Toolkit.h"\n',
            "bench/b.cpp": '#include "reference/StraightforwardStep.h"\n#include "app/Program.h"\n',
        }
        status, out = run_check(files)
        self.assertEqual(status, 0, out)

    def test_an_empty_tree_is_no_pass(self):
        status, out = run_check({"README": "nothing\n"})
        self.assertEqual(status, 1, out)


if __name__ == "__main__":
    unittest.main()
