#pragma once
// The window toolkit the shell runs on, chosen when CMake configures
// (QUENDAR_TOOLKIT): SoQt on Qt 5 or Qt 6, or quendar's own Win32 binding.
// The rest of app/ and the programs above it use only what every binding
// provides.
// A binding's header (included here and nowhere else) defines, in
// namespace toolkit:
//
//   Window                  the main window's handle; owned by the toolkit
//   ExaminerViewer          the examiner viewer component, with the SoQt
//                           viewer's calls the shell makes (setSceneGraph,
//                           setTitle, setTransparencyType, setViewing, show,
//                           getGLRenderAction, getSceneManager, getDrawStyle
//                           with its DrawStyle and DrawType values, render)
//   kBuildAll, kBrowser     the viewer's build flag (decoration and popup
//                           menu) and type
//
// and implements the calls declared below; it says how each behaves there.

#if defined(QUENDAR_TOOLKIT_WIN32)
#include "app/win32/Win32Toolkit.h"
#else
#include "app/soqt/SoQtToolkit.h"
#endif

namespace toolkit {

// Starts the toolkit and Coin and returns the main window, not shown yet.
// Takes the toolkit's own options out of argc and argv. Without a display or
// a window it writes one line on standard error and ends the process with
// status 1.
Window init(int &argc, char **argv, const char *appName);

// Shows the main window, at the default size (app/Constants.h, capped to the
// screen) unless the user chose one.
void show(Window window);

// Runs the event loop, with Coin's sensor queues, until the main window has
// been closed; returns then.
void mainLoop();

// Closes the main window as the user's close button does: the event loop
// then returns.
void close(Window window);

// Makes the viewer's GL context current, for drawing or reading outside its
// own redraw.
void makeCurrent(ExaminerViewer *viewer);

// The progress window of a long start-up, shown while the GUI thread computes
// and the event loop does not run (the warm-up); at most one at a time, and
// only on the GUI thread, after init. While it is open, a lost display (an X
// server that went away; a binding without one has nothing to do here) ends
// the process at once with status 1 and one line on standard error,
// "quendar: lost the connection to ...", running no destructors: the toolkit
// cannot go on without it.

// Opens a small window titled title (UTF-8) that shows text (UTF-8), a
// progress bar at 0 and a Cancel button, and handles the events that wait,
// so that it is on screen.
void startProgress(const char *title, const char *text);

// Moves the bar to fraction (0 to 1; beyond that clamped), then handles the
// events that wait: the window repaints, and Cancel, Escape and the window's
// close button take effect. Returns false once the user cancelled in any of
// these ways, true otherwise and when no window is open. Call it every few
// tens of milliseconds: between calls the window is dead to the user.
bool updateProgress(double fraction);

// Closes the window; nothing when none is open.
void closeProgress();

}  // namespace toolkit
