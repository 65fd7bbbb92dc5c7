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

// How the calls of app/Toolkit.h behave here:
// - init starts Coin and creates the main window: top-level, resizable,
//   titled appName until the viewer sets its title, not shown yet. It
//   declares the process per-monitor DPI-aware (where the manifest has not)
//   and keeps Windows' error dialogs away (a failure ends the process with a
//   status, never a dialog). It takes nothing out of argc and argv: Windows
//   has no toolkit options. When no window can be made it writes one line
//   on standard error and ends the process with status 1.
// - show sizes the client area to 1024 x 768 device-independent pixels
//   (app/Constants.h) at the monitor's DPI, at most nine tenths of the
//   monitor's work area, unless the program's starter chose a size
//   (STARTUPINFO).
// - mainLoop runs the message loop and Coin's sensor queues until the main
//   window is destroyed; close posts the request, so it is safe from inside
//   sensor callbacks.
// - the progress window (ProgressWindow.cpp) is a small window of its own,
//   centred on the primary monitor; Cancel, Esc and the close button cancel.
//   Where it cannot be made the start-up goes on without it.

}  // namespace toolkit
