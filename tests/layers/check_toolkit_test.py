"""check_toolkit.py against small trees: a binding that matches the boundary
passes; one that lacks a call, defines it with other parameters or adds one
of its own fails, naming it.

usage: check_toolkit_test.py
"""

import unittest
from functools import partial

from small_tree import run_check as run_on_tree

run_check = partial(run_on_tree, "check_toolkit.py")

HEADER = """#pragma once
// The boundary; comments may say void show(Window *window); without effect.
class SoNode;
namespace toolkit {
struct Window;
struct Viewer;
enum class DrawType { still, moving };
Window *init(int &argc, char **argv, const char *appName);
void show(Window *window);
Viewer *createViewer(Window *window, SoNode *scene);
DrawType lastType(const Viewer *viewer);
void closeProgress();
}  // namespace toolkit
"""

SOQT = """#include "app/Toolkit.h"
namespace {
void helper(int) {}   // the binding's own, outside namespace toolkit
}
namespace toolkit {
struct Window { QWidget *widget; };
struct Viewer {
    explicit Viewer(QWidget *parent) : examiner(parent) {}
    void render() { examiner.render(); }
    Examiner examiner;
};
namespace {
void alsoOwn(Window *) {}   // nested: still the binding's own
}
Window *init(int &count, char **arguments, const char *name) { return new Window{nullptr}; }
void show(Window *window) { if (window) { helper(1); } }
Viewer *createViewer(Window *window,
                     SoNode *scene) {
    const char *text = "void stray(int) {";
    return new Viewer(window->widget);
}
DrawType lastType(const Viewer *) { return DrawType::still; }
void closeProgress() {}
}  // namespace toolkit
"""



class CheckToolkitTest(unittest.TestCase):
    def tree(self, win32):
        return {"app/Toolkit.h": HEADER, "app/soqt/SoQtToolkit.cpp": SOQT, "app/win32/Win32Toolkit.cpp": win32}

    def test_matching_bindings_pass(self):
        status, out = run_check(self.tree(SOQT))
        self.assertEqual(status, 0, out)

    def test_differences_are_named(self):
        cases = [
            ("a call left out", SOQT.replace("void closeProgress() {}\n", ""),
             "app/win32/: toolkit::closeProgress is declared in app/Toolkit.h but not defined"),
            ("another parameter type", SOQT.replace("void show(Window *window)", "void show(HWND window)"),
             "toolkit::show(HWND) differs from the declaration (Window*)"),
            ("a lost const", SOQT.replace("DrawType lastType(const Viewer *)", "DrawType lastType(Viewer *)"),
             "toolkit::lastType(Viewer*) differs from the declaration (const Viewer*)"),
            ("a call of its own", SOQT.replace("void closeProgress() {}", "void closeProgress() {}\nvoid extra() {}"),
             "toolkit::extra is not declared in app/Toolkit.h"),
        ]
        for what, win32, message in cases:
            with self.subTest(what):
                status, out = run_check(self.tree(win32))
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)
                self.assertNotIn("app/soqt/", out)

    def test_missing_pieces_fail(self):
        status, out = run_check({"app/Toolkit.h": HEADER, "app/soqt/SoQtToolkit.cpp": SOQT})
        self.assertEqual(status, 1, out)
        self.assertIn("app/win32/: missing", out)
        status, out = run_check({"app/Toolkit.h": "#pragma once\n", "app/soqt/S.cpp": SOQT, "app/win32/W.cpp": SOQT})
        self.assertEqual(status, 1, out)
        self.assertIn("declares no function", out)


if __name__ == "__main__":
    unittest.main()
