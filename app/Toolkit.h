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
// The binding's own header is included here and nowhere else.

#if defined(QUENDAR_TOOLKIT_WIN32)
#include "app/win32/Win32Toolkit.h"
#else
#include "app/soqt/SoQtToolkit.h"
#endif
