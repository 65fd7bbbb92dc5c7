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

// The progress window of a long start-up, a QProgressDialog of its own (no
// parent, not modal). Each call handles the events that wait with
// QCoreApplication::processEvents. From startProgress to closeProgress a
// message handler of Qt's turns the X connection's loss into one line and
// status 1 (Qt's own way is its warning, then exit(1) with every destructor
// run against the broken connection).
void startProgress(const char *title, const char *text);
bool updateProgress(double fraction);   // false once cancelled
void closeProgress();

}  // namespace toolkit
