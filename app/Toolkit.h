#pragma once
// The window toolkit the shell runs on, chosen when CMake configures
// (QUENDAR_TOOLKIT): SoQt on Qt 5, or quendar's own Win32 binding. The rest
// of app/ and the programs above it use only what every binding provides,
// under these names in namespace toolkit:
//
//   Window                  the main window's handle; owned by the toolkit
//   ExaminerViewer          the examiner viewer component, with the SoQt
//                           viewer's calls the shell makes (setSceneGraph,
//                           setTitle, setTransparencyType, setViewing, show,
//                           getGLRenderAction, getSceneManager, getDrawStyle
//                           with its DrawStyle and DrawType values, render)
//   kBuildAll, kBrowser     the viewer's build flag (decoration and popup
//                           menu) and type
//   init(argc, argv, name)  starts the toolkit and Coin, returns the main window
//   show(window)            shows it, at the default size unless chosen
//   mainLoop()              runs the event loop until the main window closes
//   close(window)           closes it as the user's close button does
//   makeCurrent(viewer)     makes the viewer's GL context current
//
// The progress window of a long start-up, shown while the GUI thread computes
// and the event loop does not run (the warm-up); at most one at a time, and
// only on the GUI thread, after init:
//
//   startProgress(title, text)  opens a small window titled title (UTF-8)
//                               that shows text (UTF-8), a progress bar at 0
//                               and a Cancel button, and handles the events
//                               that wait, so that it is on screen
//   updateProgress(fraction)    moves the bar to fraction (0 to 1; beyond
//                               that clamped), then handles the events that
//                               wait: the window repaints, and Cancel, Escape
//                               and the window's close button take effect.
//                               Returns false once the user cancelled in any
//                               of these ways, true otherwise and when no
//                               window is open. Call it every few tens of
//                               milliseconds: between calls the window is
//                               dead to the user.
//   closeProgress()             closes the window; nothing when none is open
//
// While the window is open, a lost display (an X server that went away; a
// binding without one has nothing to do here) ends the process at once with
// status 1 and one line on standard error, "quendar: lost the connection to
// ...", running no destructors: the toolkit cannot go on without it.
//
// The binding's own header is included here and nowhere else.

#if defined(QUENDAR_TOOLKIT_WIN32)
#include "app/win32/Win32Toolkit.h"
#else
#include "app/soqt/SoQtToolkit.h"
#endif
