#pragma once
// The examiner viewer of the Win32 binding (toolkit::Viewer), drawn by
// Coin's SoRenderManager with OpenGL (GlSurface.h) in the main window's
// client area. It takes that window's messages (a window subclass) rather
// than a child window of its own: Wine shows GL drawn in top-level windows
// only, and a child filling its parent would add nothing on Windows.
//
// Above the user's scene it keeps a scene of its own: a headlight, the low
// complexity override, a perspective camera, then the user's scene, which
// holds no camera. The render manager fits the camera's near and far planes
// to the scene whenever the scene changes (its auto clipping), draws the
// draw styles by its render modes, and asks for a frame when the scene
// changes: the window is invalidated, the frame drawn on WM_PAINT.
//
// Viewing mode off: keys and mouse buttons go to the scene as Coin events
// (Input.h). Viewing mode on: the left button turns the camera about its
// focal point, the middle button (or Shift and the left) pans, the wheel
// (or Ctrl and the left button) dollies, the arrow keys pan by a tenth of
// the view. Esc toggles the mode. The right button (or the menu key) opens
// the popup menu in either mode.

#include "app/Toolkit.h"
#include "app/win32/FrameRate.h"
#include "app/win32/GlSurface.h"
#include "app/win32/Input.h"

#include <Inventor/SoRenderManager.h>
#include <Inventor/actions/SoHandleEventAction.h>

class SoComplexity;
class SoDirectionalLight;
class SoPerspectiveCamera;
class SoSeparator;

// The override node of the low-complexity styles, unreferenced, off: the
// viewer's one node of its own for its draw styles.
SoComplexity *createLowComplexity();

// Draws style with manager's render mode and textures, and with
// lowComplexity, an override node above the scene, for the lower complexity
// that Coin's render modes do not have. sameAsStill draws as asIs.
void applyDrawStyle(SoRenderManager &manager, SoComplexity &lowComplexity, toolkit::DrawStyle style);

namespace toolkit {

struct Viewer {
    enum class Drag { none, rotate, pan, dolly };

    HWND window = nullptr;               // the main window, not owned; null once destroyed
    GlSurface gl{};
    SbVec2s size{0, 0};                  // of the drawing area, pixels
    SoRenderManager manager;             // draws root
    SoHandleEventAction events{SbViewportRegion()};   // hands the scene its events
    CoinEvents input;
    SoSeparator *root = nullptr;         // one reference: headlight, lowComplexity, camera, scene
    SoDirectionalLight *headlight = nullptr;
    SoComplexity *lowComplexity = nullptr;
    SoPerspectiveCamera *camera = nullptr;
    SoNode *scene = nullptr;             // the user's
    FrameRate frameRate{};
    bool viewing = true;
    DrawStyle styles[2] = {DrawStyle::asIs, DrawStyle::sameAsStill};   // by DrawType
    Drag drag = Drag::none;
    SbVec2s dragFrom{0, 0};              // pointer at the last drag step, window pixels
};

}  // namespace toolkit
