#pragma once
// quendar's own Win32 binding of the toolkit: what app/Toolkit.h promises,
// on the Windows API with WGL and Coin. Include app/Toolkit.h, not this.
// The headers of the binding's interface leave <windows.h> out, so that its
// macros stay out of the shell.

#include "app/win32/ExaminerViewer.h"

struct HWND__;

namespace toolkit {

using Window = HWND__ *;   // the main window, which the viewer draws in; destroyed when the user closes it
constexpr ExaminerViewer::BuildFlag kBuildAll = ExaminerViewer::BUILD_ALL;   // popup menu (no decoration)
constexpr ExaminerViewer::Type kBrowser = ExaminerViewer::BROWSER;

// Starts Coin and creates the main window: top-level, resizable, titled
// appName until the viewer sets its title, not shown yet. Declares the
// process per-monitor DPI-aware and keeps Windows' error dialogs away (a
// failure ends the process with a status, never a dialog). Takes nothing
// out of argc and argv: Windows has no toolkit options. When no window can
// be made it writes one line on standard error and ends the process with
// status 1.
Window init(int &argc, char **argv, const char *appName);

// Shows the main window: its client area 1024 x 768 device-independent
// pixels (app/Constants.h) at the monitor's DPI, at most nine tenths of the
// monitor's work area, unless the program's starter chose a size
// (STARTUPINFO).
void show(Window window);

// Runs the message loop and Coin's sensor queues until the main window is
// destroyed; returns then.
void mainLoop();

// Asks the main window to close, as its close button does: the loop then
// returns. Safe from inside sensor callbacks (the request is posted).
void close(Window window);

// Makes the viewer's GL context current on its window.
void makeCurrent(ExaminerViewer *viewer);

// The progress window of a long start-up (app/win32/ProgressWindow.cpp): a
// small window of its own with the text, a bar and Cancel, centred on the
// primary monitor. Each call handles the messages that wait; Cancel, Esc
// and the close button cancel. Where the window cannot be made the
// start-up goes on without it.
void startProgress(const char *title, const char *text);
bool updateProgress(double fraction);   // false once cancelled
void closeProgress();

}  // namespace toolkit
