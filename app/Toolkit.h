#pragma once
// The window toolkit as quendar sees it: every call that the shell, the
// programs, the frame check and the live bench make of a window toolkit and
// its examiner viewer, in quendar's own types. Nothing else of a toolkit is
// reachable from above: Window and Viewer are opaque here.
//
// A binding implements exactly these, no more, in its own folder, chosen
// when CMake configures (QUENDAR_TOOLKIT): app/soqt (Debian's SoQt on Qt 5
// or Qt 6) or app/win32 (quendar's own, on the Windows API). Its headers
// stay in its folder; the comment at the top of its toolkit file
// (SoQtToolkit.cpp, Win32Toolkit.cpp) says how each call behaves there.

#include <Inventor/SbVec2s.h>
#include <Inventor/actions/SoGLRenderAction.h>

class SoCamera;
class SoNode;

namespace toolkit {

struct Window;   // the main window; the binding's, lives until the process ends
struct Viewer;   // the examiner viewer drawing in the main window

// The toolkit ----------------------------------------------------------------

// Starts the toolkit and Coin and returns the main window, not shown yet.
// Takes the toolkit's own options out of argc and argv. Without a display or
// a window it writes one line on standard error and ends the process with
// status 1.
Window *init(int &argc, char **argv, const char *appName);

// Shows the main window, at the default size (app/Constants.h, capped to the
// screen) unless the user chose one.
void show(Window *window);

// Runs the event loop, with Coin's sensor queues, until the main window has
// been closed; returns then.
void mainLoop();

// Closes the main window as the user's close button does: the event loop
// then returns. Safe from inside a sensor's callback.
void close(Window *window);

// The viewer -----------------------------------------------------------------

// The examiner viewer filling window: a perspective camera and a headlight
// above scene (referenced while the viewer lives), the camera framing the
// scene; dragging with the left button rotates, the middle pans, the wheel
// zooms; the right button opens the popup menu (viewing mode, draw styles,
// transparency types, view all, home). Viewing mode is on: the mouse moves
// the camera, and keys reach the scene graph only while it is off.
// Shown before it returns. Delete it with destroyViewer, before scene's last
// unref.
Viewer *createViewer(Window *window, SoNode *scene);

// Closes the viewer and releases scene.
void destroyViewer(Viewer *viewer);

// The main window's title, UTF-8.
void setTitle(Viewer *viewer, const char *title);

// Viewing mode: on, mouse events move the camera; off, every event goes to
// the scene graph.
void setViewing(Viewer *viewer, bool on);

// How translucent shapes are drawn (the popup menu's transparency types).
void setTransparencyType(Viewer *viewer, SoGLRenderAction::TransparencyType type);

// Draws the frame rate in a corner of the view, from the next frame on.
void showFrameRate(Viewer *viewer);

// The popup menu's draw styles: the scene as it is, or with the viewer's
// overrides, while the camera rests (still) and while the user moves it
// (moving; sameAsStill there follows the still style).
enum class DrawStyle {
    asIs,
    hiddenLine,
    wireframeOverlay,
    noTexture,
    lowComplexity,
    line,
    point,
    boundingBox,
    lowResolutionLine,
    lowResolutionPoint,
    sameAsStill
};
enum class DrawType { still, moving };

DrawStyle drawStyle(const Viewer *viewer, DrawType type);
void setDrawStyle(Viewer *viewer, DrawType type, DrawStyle style);

// The render action that draws the viewer's frames; the viewer's, lives with
// it. Its abort and pre-render callbacks are the caller's to set.
SoGLRenderAction *glRenderAction(Viewer *viewer);

// The viewer's camera; the viewer's, lives with it.
SoCamera *camera(Viewer *viewer);

// Moves the camera so that the whole scene is in view.
void viewAll(Viewer *viewer);

// Draws a frame now, as the viewer does when the scene changes.
void render(Viewer *viewer);

// Makes the viewer's GL context current, for drawing or reading outside its
// own redraw.
void makeCurrent(Viewer *viewer);

// The GL area's size in pixels of the frame buffer (device pixels).
SbVec2s viewportSize(const Viewer *viewer);

// Draws the viewer's scene (camera, headlight and scene; no frame rate) with
// action into the current GL context's draw buffer, the colour and depth
// buffers cleared first. The viewer's context must be current.
void renderWith(Viewer *viewer, SoGLRenderAction *action);

// The progress window --------------------------------------------------------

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
