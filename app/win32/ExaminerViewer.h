#pragma once
// The examiner viewer of the Win32 binding, drawn with OpenGL (WGL,
// double-buffered RGBA with depth) by Coin's SoSceneManager in the window
// it is embedded in. It takes that window's client area and its messages
// (a window subclass) rather than a child window of its own: Wine shows GL
// drawn in top-level windows only, and a child filling its parent would add
// nothing on Windows.
//
// Above the user's scene it keeps a scene of its own: a headlight, the draw
// style overrides, a perspective camera, then the user's scene, which holds
// no camera. It views all when it gets the scene, fits the camera's near and
// far planes to the scene's bounding box before every frame, and redraws
// when the scene changes (the scene manager's render callback invalidates
// the window; the frame is drawn on WM_PAINT).
//
// Viewing mode off: keys and mouse buttons go to the scene as Coin events.
// Viewing mode on: the left button turns the camera about its focal point,
// the middle button (or Shift and the left) pans, the wheel (or Ctrl and the
// left button) dollies, the arrow keys pan by a tenth of the view. Esc
// toggles the mode. The right button opens the popup menu in either mode
// (with BUILD_POPUP). With COIN_SHOW_FPS_COUNTER=1 the frame rate is drawn
// in the lower left corner.

#include "app/win32/DrawStyles.h"
#include "app/win32/FrameRate.h"
#include "app/win32/ViewerEnums.h"

#include <Inventor/SbBasic.h>
#include <Inventor/SbVec2s.h>
#include <Inventor/actions/SoGLRenderAction.h>

#include <cstdint>

class SoCamera;
class SoDirectionalLight;
class SoEvent;
class SoGetBoundingBoxAction;
class SoNode;
class SoPerspectiveCamera;
class SoSceneManager;
class SoSeparator;
struct HDC__;
struct HGLRC__;
struct HWND__;

namespace toolkit {

class ExaminerViewer : public ViewerEnums {
public:
    // A viewer drawing in parent's client area, which must be a window of
    // a class with CS_OWNDC and no pixel format yet (the binding's main
    // window). name is not used; embed FALSE is taken as TRUE (the viewer
    // always lives in parent). Without a usable OpenGL pixel format or
    // context it writes one line on standard error and ends the process
    // with status 1.
    ExaminerViewer(HWND__ *parent, const char *name, SbBool embed, BuildFlag flag, Type type);
    ~ExaminerViewer();
    ExaminerViewer(const ExaminerViewer &) = delete;
    ExaminerViewer &operator=(const ExaminerViewer &) = delete;

    // The user's scene, referenced while shown; the camera is set to view all of it.
    void setSceneGraph(SoNode *scene);
    SoNode *getSceneGraph() const;

    // The title of the top-level window the viewer lives in (UTF-8).
    void setTitle(const char *title);

    void setTransparencyType(SoGLRenderAction::TransparencyType type);
    SoGLRenderAction::TransparencyType getTransparencyType() const;

    void setViewing(SbBool on);
    SbBool isViewing() const;

    void setDrawStyle(DrawType type, DrawStyle style);
    DrawStyle getDrawStyle(DrawType type) const;

    void setHeadlight(SbBool on);
    SbBool isHeadlight() const;

    // The viewer's own perspective camera.
    SoCamera *getCamera() const;

    // Places the camera so that the whole scene is in view.
    void viewAll();

    // Lets the viewer draw: nothing is drawn before.
    void show();

    SoGLRenderAction *getGLRenderAction() const;
    SoSceneManager *getSceneManager() const;

    // Draws a frame now: near and far planes fitted, the scene in the
    // current draw style, the frame rate; then swaps the buffers.
    void render();

    // Makes the viewer's GL context current on its window.
    void makeCurrent();

    // The window the viewer draws in; null once it has been destroyed.
    HWND__ *getWindow() const;

private:
    friend struct ViewerWindow;   // the window procedure and its handlers

    enum class Drag { none, rotate, pan, dolly };

    DrawStyle currentDrawStyle() const;
    void startInteraction();
    void finishInteraction();
    bool processViewingEvent(const SoEvent &event);
    void releaseGL();
    void detach();   // lets the window and the GL context go; the viewer stays

    HWND__ *window_ = nullptr;       // the parent, not owned; null once destroyed
    HDC__ *dc_ = nullptr;            // the window's own (CS_OWNDC)
    HGLRC__ *context_ = nullptr;     // owned
    uint32_t cacheContext_ = 0;      // Coin's id of context_
    SbVec2s size_{0, 0};             // of the drawing area, pixels

    SoSceneManager *sceneManager_ = nullptr;       // owned
    SoGetBoundingBoxAction *boundsAction_ = nullptr;   // owned; for the near and far planes
    SoSeparator *superRoot_ = nullptr;             // one reference
    SoDirectionalLight *headlight_ = nullptr;      // held by superRoot_
    SoPerspectiveCamera *camera_ = nullptr;        // held by superRoot_
    SoSeparator *userRoot_ = nullptr;              // held by superRoot_; holds the user's scene
    SoNode *scene_ = nullptr;                      // held by userRoot_
    DrawStyleNodes styles_{};                      // held by superRoot_
    FrameRate frameRate_{};

    bool shown_ = false;
    bool viewing_ = true;
    bool popupEnabled_ = true;
    DrawStyle drawStyles_[2] = {VIEW_AS_IS, VIEW_SAME_AS_STILL};
    int interactions_ = 0;           // drags under way
    Drag drag_ = Drag::none;
    SbVec2s dragFrom_{0, 0};         // pointer at the last drag step, window pixels
};

}  // namespace toolkit
