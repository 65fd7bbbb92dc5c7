#pragma once
// The SoQt binding of the toolkit (Debian's SoQt on Qt 5): what
// app/Toolkit.h promises, mostly SoQt's own names. Include app/Toolkit.h,
// not this.

#ifndef QT_NO_EMIT
#define QT_NO_EMIT   // Qt's emit macro would clash with plain identifiers
#endif

#include "app/soqt/DevicePixelViewer.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>

namespace toolkit {

using Window = QWidget *;   // owned by the toolkit, lives until the process ends
using ExaminerViewer = DevicePixelViewer;   // SoQt's, right at every scale factor
constexpr SoQtFullViewer::BuildFlag kBuildAll = SoQtFullViewer::BUILD_ALL;   // decoration and popup menu
constexpr SoQtViewer::Type kBrowser = SoQtViewer::BROWSER;
constexpr char kClassName[] = "SoQt";

// Initialises the binding (and Coin) and returns the main window. Takes the
// binding's own options (such as -display) out of argc and argv. Asks Qt for
// its X11 platform unless QT_QPA_PLATFORM is already set: this Coin draws
// through GLX and shows a blank view on a native Wayland platform. Without a
// display it writes one line on standard error and ends the process with
// status 1.
Window init(int &argc, char **argv, const char *appName);

// Shows the main window, at the default size unless the user chose one.
void show(Window window);

// Runs the event loop; returns once the main window has been closed.
void mainLoop();

// Closes the main window as the user's close button does: the event loop
// then returns.
void close(Window window);

// Makes the viewer's GL context current, for drawing or reading outside its
// own redraw.
void makeCurrent(ExaminerViewer *viewer);

}  // namespace toolkit
