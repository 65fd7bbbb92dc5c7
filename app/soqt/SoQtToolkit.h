#pragma once
// The SoQt binding of the toolkit (Debian's SoQt, on Qt 5 or Qt 6): what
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

// How the calls of app/Toolkit.h behave here:
// - init takes the binding's own options (such as -display) out of argc and
//   argv, and asks Qt for its X11 platform unless QT_QPA_PLATFORM is already
//   set: this Coin draws through GLX and shows a blank view on a native
//   Wayland platform. Without a display it writes one line on standard
//   error and ends the process with status 1.
// - the progress window is a QProgressDialog of its own (no parent, not
//   modal); each call handles the events that wait with
//   QCoreApplication::processEvents. From startProgress to closeProgress a
//   message handler of Qt's turns the X connection's loss into one line and
//   status 1 (Qt's own way is its warning, then exit(1) with every
//   destructor run against the broken connection).

}  // namespace toolkit
