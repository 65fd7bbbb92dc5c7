#include "app/win32/ExaminerViewer.h"

#include "app/win32/CameraMoves.h"
#include "app/win32/Dpi.h"
#include "app/win32/Keys.h"
#include "app/win32/ViewerMenu.h"
#include "app/win32/Win32Text.h"

#include <windows.h>
#include <commctrl.h>

#include <Inventor/SbLinear.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/misc/SoContextHandler.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/system/gl.h>

#include <cmath>

namespace {

// The id of the viewer's subclass of its window.
constexpr UINT_PTR kSubclassId = 0x5154;

// What a press of an arrow key pans in viewing mode, fraction of the view.
// Usual 0.1: ten presses cross the view.
constexpr float kArrowPan = 0.1f;

// Focal distance factor of one wheel notch towards the scene. Usual 0.9:
// about twenty notches from the whole scene to a close look.
constexpr float kWheelDolly = 0.9f;

// Focal distance factor of a Ctrl-drag over the whole view's height,
// upwards. Usual 0.25.
constexpr float kDragDolly = 0.25f;

// The headlight, in camera space before any camera: from the upper left,
// a little behind the viewer, so that spheres show their roundness.
const SbVec3f kHeadlightDirection(1.0f, -1.0f, -10.0f);

}  // namespace

namespace toolkit {

// The viewer's window procedure and its handlers: friends of the viewer.
struct ViewerWindow {
    static void createGL(ExaminerViewer &v) {
        v.dc_ = GetDC(v.window_);
        if (v.dc_ == nullptr) exitCannotOpenWindow("the viewer's window has no device context");
        PIXELFORMATDESCRIPTOR wanted{};
        wanted.nSize = sizeof wanted;
        wanted.nVersion = 1;
        wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        wanted.iPixelType = PFD_TYPE_RGBA;
        wanted.cColorBits = 24;
        wanted.cDepthBits = 24;
        wanted.iLayerType = PFD_MAIN_PLANE;
        const int format = ChoosePixelFormat(v.dc_, &wanted);
        if (format == 0) exitCannotOpenWindow("no OpenGL pixel format (RGBA, depth, double-buffered)");
        PIXELFORMATDESCRIPTOR got{};
        DescribePixelFormat(v.dc_, format, sizeof got, &got);
        if ((got.dwFlags & PFD_SUPPORT_OPENGL) == 0 || (got.dwFlags & PFD_DOUBLEBUFFER) == 0 || got.cDepthBits == 0)
            exitCannotOpenWindow("no OpenGL pixel format (RGBA, depth, double-buffered)");
        if (!SetPixelFormat(v.dc_, format, &got)) exitCannotOpenWindow("the OpenGL pixel format was refused");
        v.context_ = wglCreateContext(v.dc_);
        if (v.context_ == nullptr) exitCannotOpenWindow("no OpenGL context");
        if (!wglMakeCurrent(v.dc_, v.context_)) exitCannotOpenWindow("the OpenGL context cannot be made current");
        if (glGetString(GL_VERSION) == nullptr) exitCannotOpenWindow("the OpenGL context does not answer");
        v.cacheContext_ = SoGLCacheContextElement::getUniqueCacheContext();
    }

    // The scene manager's render callback: the scene changed; draw on WM_PAINT.
    static void onSceneChanged(void *data, SoSceneManager *) {
        ExaminerViewer &v = *static_cast<ExaminerViewer *>(data);
        if (v.window_ != nullptr) InvalidateRect(v.window_, nullptr, FALSE);
    }

    static void resize(ExaminerViewer &v, int width, int height) {
        v.size_ = SbVec2s(static_cast<short>(width), static_cast<short>(height));
        if (width <= 0 || height <= 0) return;   // minimised: nothing to draw
        v.sceneManager_->setViewportRegion(SbViewportRegion(v.size_));
    }

    // Pointer position in Coin's terms: pixels from the lower left.
    static SbVec2s coinPosition(const ExaminerViewer &v, int x, int y) {
        return SbVec2s(static_cast<short>(x), static_cast<short>(v.size_[1] - 1 - y));
    }

    static void stamp(const ExaminerViewer &v, SoEvent &event, int x, int y) {
        event.setTime(SbTime::getTimeOfDay());
        event.setPosition(coinPosition(v, x, y));
        event.setShiftDown(GetKeyState(VK_SHIFT) < 0);
        event.setCtrlDown(GetKeyState(VK_CONTROL) < 0);
        event.setAltDown(GetKeyState(VK_MENU) < 0);
    }

    static POINT pointerInWindow(const ExaminerViewer &v) {
        POINT at{0, 0};
        GetCursorPos(&at);
        ScreenToClient(v.window_, &at);
        return at;
    }

    static void onKey(ExaminerViewer &v, WPARAM wParam, LPARAM lParam, bool down) {
        const unsigned scanCode = (static_cast<unsigned>(lParam) >> 16) & 0xff;
        const bool extended = (lParam & (1 << 24)) != 0;
        const SoKeyboardEvent::Key key = coinKey(static_cast<unsigned>(wParam), scanCode, extended);
        if (key == SoKeyboardEvent::UNDEFINED) return;
        SoKeyboardEvent event;
        event.setKey(key);
        event.setState(down ? SoButtonEvent::DOWN : SoButtonEvent::UP);
        if (const char c = printableCharacter(key)) event.setPrintableCharacter(c);
        const POINT at = pointerInWindow(v);
        stamp(v, event, at.x, at.y);
        if (key == SoKeyboardEvent::ESCAPE) {
            if (down) v.setViewing(!v.isViewing());
            return;
        }
        if (v.viewing_) {
            v.processViewingEvent(event);
            return;
        }
        v.sceneManager_->processEvent(&event);
    }

    static void sendButton(ExaminerViewer &v, SoMouseButtonEvent::Button button, bool down, int x, int y) {
        SoMouseButtonEvent event;
        event.setButton(button);
        event.setState(down ? SoButtonEvent::DOWN : SoButtonEvent::UP);
        stamp(v, event, x, y);
        v.sceneManager_->processEvent(&event);
    }

    static void startDrag(ExaminerViewer &v, ExaminerViewer::Drag drag, int x, int y) {
        if (v.drag_ != ExaminerViewer::Drag::none) return;
        v.drag_ = drag;
        v.dragFrom_ = SbVec2s(static_cast<short>(x), static_cast<short>(y));
        SetCapture(v.window_);
        v.startInteraction();
    }

    static void endDrag(ExaminerViewer &v) {
        if (v.drag_ == ExaminerViewer::Drag::none) return;
        v.drag_ = ExaminerViewer::Drag::none;
        if (GetCapture() == v.window_) ReleaseCapture();   // WM_CAPTURECHANGED comes back here: none by then
        v.finishInteraction();
    }

    static void dragTo(ExaminerViewer &v, int x, int y) {
        if (v.size_[0] <= 0 || v.size_[1] <= 0) return;
        // Fractions of the view, y up.
        const SbVec2f move(static_cast<float>(x - v.dragFrom_[0]) / v.size_[0],
                           static_cast<float>(v.dragFrom_[1] - y) / v.size_[1]);
        v.dragFrom_ = SbVec2s(static_cast<short>(x), static_cast<short>(y));
        const float aspect = static_cast<float>(v.size_[0]) / v.size_[1];
        switch (v.drag_) {
            case ExaminerViewer::Drag::rotate: orbitCamera(*v.camera_, move); break;
            case ExaminerViewer::Drag::pan: panCamera(*v.camera_, aspect, move); break;
            case ExaminerViewer::Drag::dolly: dollyCamera(*v.camera_, std::pow(kDragDolly, move[1])); break;
            case ExaminerViewer::Drag::none: break;
        }
    }

    static void openMenu(ExaminerViewer &v, POINT screen) {
        const ViewerSettings settings{v.viewing_, v.isHeadlight() != FALSE, v.drawStyles_[ExaminerViewer::STILL],
                                      v.drawStyles_[ExaminerViewer::INTERACTIVE], v.getTransparencyType()};
        const MenuChoice choice = runViewerMenu(v.window_, screen, settings);
        switch (choice.action) {
            case MenuAction::viewAll: v.viewAll(); break;
            case MenuAction::toggleViewing: v.setViewing(!v.viewing_); break;
            case MenuAction::toggleHeadlight: v.setHeadlight(!v.isHeadlight()); break;
            case MenuAction::still:
                v.setDrawStyle(ExaminerViewer::STILL, static_cast<ExaminerViewer::DrawStyle>(choice.value));
                break;
            case MenuAction::moving:
                v.setDrawStyle(ExaminerViewer::INTERACTIVE, static_cast<ExaminerViewer::DrawStyle>(choice.value));
                break;
            case MenuAction::transparency:
                v.setTransparencyType(static_cast<SoGLRenderAction::TransparencyType>(choice.value));
                break;
            case MenuAction::none: break;
        }
    }

    // Mouse buttons: the left and middle move the camera in viewing mode;
    // the right opens the menu. Otherwise the scene gets them.
    static void onButton(ExaminerViewer &v, UINT message, WPARAM wParam, LPARAM lParam) {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        const bool down = message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_RBUTTONDOWN;
        if (down) SetFocus(v.window_);
        if (message == WM_RBUTTONDOWN && v.popupEnabled_) {
            endDrag(v);
            POINT at{x, y};
            ClientToScreen(v.window_, &at);
            openMenu(v, at);
            return;
        }
        if (message == WM_RBUTTONUP && v.popupEnabled_) return;
        if (v.viewing_) {
            if (message == WM_LBUTTONDOWN) {
                const ExaminerViewer::Drag drag = (wParam & MK_SHIFT) != 0     ? ExaminerViewer::Drag::pan
                                                  : (wParam & MK_CONTROL) != 0 ? ExaminerViewer::Drag::dolly
                                                                               : ExaminerViewer::Drag::rotate;
                startDrag(v, drag, x, y);
            } else if (message == WM_MBUTTONDOWN) {
                startDrag(v, ExaminerViewer::Drag::pan, x, y);
            } else if (message == WM_LBUTTONUP || message == WM_MBUTTONUP) {
                endDrag(v);
            }
            return;
        }
        SoMouseButtonEvent::Button button = SoMouseButtonEvent::BUTTON1;   // Coin: 1 left, 2 right, 3 middle
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) button = SoMouseButtonEvent::BUTTON2;
        if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) button = SoMouseButtonEvent::BUTTON3;
        if (down) {
            SetCapture(v.window_);
        } else if (GetCapture() == v.window_ && (wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0) {
            ReleaseCapture();
        }
        sendButton(v, button, down, x, y);
    }

    static void onMouseMove(ExaminerViewer &v, LPARAM lParam) {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        if (v.drag_ != ExaminerViewer::Drag::none) {
            dragTo(v, x, y);
            return;
        }
        if (v.viewing_) return;
        SoLocation2Event event;
        stamp(v, event, x, y);
        v.sceneManager_->processEvent(&event);
    }

    static void onWheel(ExaminerViewer &v, WPARAM wParam, LPARAM lParam) {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam);
        if (v.viewing_) {
            dollyCamera(*v.camera_, std::pow(kWheelDolly, static_cast<float>(notches) / WHEEL_DELTA));
            return;
        }
        // The scene gets a wheel turn as Coin's buttons 4 (away) and 5.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(v.window_, &at);
        const SoMouseButtonEvent::Button button = notches > 0 ? SoMouseButtonEvent::BUTTON4 : SoMouseButtonEvent::BUTTON5;
        sendButton(v, button, true, at.x, at.y);
        sendButton(v, button, false, at.x, at.y);
    }

    // The parent window's messages, ahead of its own procedure.
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
        ExaminerViewer &v = *reinterpret_cast<ExaminerViewer *>(data);
        switch (message) {
            case WM_SIZE: resize(v, LOWORD(lParam), HIWORD(lParam)); break;   // the parent sees it too
            case WM_ERASEBKGND: return 1;   // GL covers every pixel
            case WM_PAINT: {
                PAINTSTRUCT paint;
                BeginPaint(window, &paint);
                v.render();
                EndPaint(window, &paint);
                return 0;
            }
            case WM_KEYDOWN:
            case WM_KEYUP: onKey(v, wParam, lParam, message == WM_KEYDOWN); return 0;
            case WM_SYSKEYDOWN:
            case WM_SYSKEYUP:
                // Alt and F10 reach the scene too; the system still gets them (Alt+F4).
                onKey(v, wParam, lParam, message == WM_SYSKEYDOWN);
                break;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP: onButton(v, message, wParam, lParam); return 0;
            case WM_MOUSEMOVE: onMouseMove(v, lParam); return 0;
            case WM_MOUSEWHEEL: onWheel(v, wParam, lParam); return 0;
            case WM_CAPTURECHANGED: endDrag(v); return 0;
            case WM_CONTEXTMENU:
                // From the keyboard (the menu key, Shift+F10): at the pointer.
                if (v.popupEnabled_) {
                    POINT at{0, 0};
                    GetCursorPos(&at);
                    openMenu(v, at);
                }
                return 0;
            case WM_SETCURSOR:
                if (LOWORD(lParam) == HTCLIENT) {
                    SetCursor(LoadCursorW(nullptr, v.viewing_ ? IDC_HAND : IDC_ARROW));
                    return TRUE;
                }
                break;
            case WM_DESTROY:
                // The window goes (closed by the user): the viewer stays, without it.
                v.detach();
                break;
            default: break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

ExaminerViewer::ExaminerViewer(HWND parent, const char * /*name*/, SbBool /*embed*/, BuildFlag flag, Type /*type*/)
    : popupEnabled_((flag & BUILD_POPUP) != 0) {
    window_ = parent;
    if (window_ == nullptr || !IsWindow(window_)) exitCannotOpenWindow("the viewer has no window to draw in");
    if (!SetWindowSubclass(window_, ViewerWindow::procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        exitCannotOpenWindow("the viewer cannot take its window's messages");
    ViewerWindow::createGL(*this);

    // The scene above the user's: headlight, draw styles, camera, user's scene.
    superRoot_ = new SoSeparator;
    superRoot_->ref();
    // The camera's near and far planes change every frame without notifying.
    superRoot_->renderCaching = SoSeparator::OFF;
    superRoot_->boundingBoxCaching = SoSeparator::OFF;
    superRoot_->renderCulling = SoSeparator::OFF;
    superRoot_->pickCulling = SoSeparator::OFF;
    headlight_ = new SoDirectionalLight;
    headlight_->direction = kHeadlightDirection;
    superRoot_->addChild(headlight_);
    styles_ = createDrawStyleNodes();
    superRoot_->addChild(styles_.root);
    camera_ = new SoPerspectiveCamera;
    superRoot_->addChild(camera_);
    userRoot_ = new SoSeparator;
    userRoot_->renderCaching = SoSeparator::OFF;   // the user's own choice of caching below holds
    superRoot_->addChild(userRoot_);

    sceneManager_ = new SoSceneManager;
    sceneManager_->setRenderCallback(ViewerWindow::onSceneChanged, this);
    sceneManager_->getGLRenderAction()->setCacheContext(cacheContext_);
    sceneManager_->setBackgroundColor(SbColor(0.0f, 0.0f, 0.0f));
    sceneManager_->setSceneGraph(superRoot_);
    boundsAction_ = new SoGetBoundingBoxAction(SbViewportRegion(1, 1));
    frameRate_ = createFrameRate(cacheContext_);
    RECT room{0, 0, 0, 0};
    GetClientRect(window_, &room);
    ViewerWindow::resize(*this, room.right - room.left, room.bottom - room.top);
    sceneManager_->activate();
}

ExaminerViewer::~ExaminerViewer() {
    detach();
    delete sceneManager_;
    delete boundsAction_;
    destroyFrameRate(frameRate_);
    superRoot_->unref();
}

void ExaminerViewer::detach() {
    if (window_ == nullptr) return;
    ViewerWindow::endDrag(*this);
    sceneManager_->deactivate();
    releaseGL();
    RemoveWindowSubclass(window_, ViewerWindow::procedure, kSubclassId);
    window_ = nullptr;
}

void ExaminerViewer::releaseGL() {
    if (context_ != nullptr) {
        // Coin frees its display lists and textures of this context while
        // it is current.
        wglMakeCurrent(dc_, context_);
        SoContextHandler::destructingContext(cacheContext_);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
        context_ = nullptr;
    }
    if (dc_ != nullptr) {
        ReleaseDC(window_, dc_);
        dc_ = nullptr;
    }
}

void ExaminerViewer::setSceneGraph(SoNode *scene) {
    userRoot_->removeAllChildren();
    scene_ = scene;
    if (scene != nullptr) {
        userRoot_->addChild(scene);
        viewAll();
    }
}

SoNode *ExaminerViewer::getSceneGraph() const { return scene_; }

void ExaminerViewer::setTitle(const char *title) {
    if (window_ != nullptr) setWindowText(GetAncestor(window_, GA_ROOT), title);
}

void ExaminerViewer::setTransparencyType(SoGLRenderAction::TransparencyType type) {
    sceneManager_->getGLRenderAction()->setTransparencyType(type);
    sceneManager_->scheduleRedraw();
}

SoGLRenderAction::TransparencyType ExaminerViewer::getTransparencyType() const {
    return sceneManager_->getGLRenderAction()->getTransparencyType();
}

void ExaminerViewer::setViewing(SbBool on) {
    if ((on != FALSE) == viewing_) return;
    ViewerWindow::endDrag(*this);
    viewing_ = on != FALSE;
    // The cursor shows the mode at once, not at the next move.
    if (window_ != nullptr && GetCapture() == nullptr) {
        POINT at = ViewerWindow::pointerInWindow(*this);
        RECT inside{0, 0, size_[0], size_[1]};
        if (PtInRect(&inside, at)) SetCursor(LoadCursorW(nullptr, viewing_ ? IDC_HAND : IDC_ARROW));
    }
}

SbBool ExaminerViewer::isViewing() const { return viewing_ ? TRUE : FALSE; }

void ExaminerViewer::setDrawStyle(DrawType type, DrawStyle style) {
    // STILL has no SAME_AS_STILL: as is, then.
    if (type == STILL && style == VIEW_SAME_AS_STILL) style = VIEW_AS_IS;
    drawStyles_[type] = style;
    sceneManager_->scheduleRedraw();
}

ExaminerViewer::DrawStyle ExaminerViewer::getDrawStyle(DrawType type) const { return drawStyles_[type]; }

ExaminerViewer::DrawStyle ExaminerViewer::currentDrawStyle() const {
    const DrawStyle moving = drawStyles_[INTERACTIVE];
    if (interactions_ > 0 && moving != VIEW_SAME_AS_STILL) return moving;
    return drawStyles_[STILL];
}

void ExaminerViewer::setHeadlight(SbBool on) { headlight_->on = on; }

SbBool ExaminerViewer::isHeadlight() const { return headlight_->on.getValue(); }

SoCamera *ExaminerViewer::getCamera() const { return camera_; }

void ExaminerViewer::viewAll() { camera_->viewAll(userRoot_, sceneManager_->getViewportRegion()); }

void ExaminerViewer::show() {
    shown_ = true;
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

SoGLRenderAction *ExaminerViewer::getGLRenderAction() const { return sceneManager_->getGLRenderAction(); }

SoSceneManager *ExaminerViewer::getSceneManager() const { return sceneManager_; }

HWND ExaminerViewer::getWindow() const { return window_; }

void ExaminerViewer::makeCurrent() {
    if (context_ != nullptr) wglMakeCurrent(dc_, context_);
}

void ExaminerViewer::startInteraction() {
    if (interactions_++ == 0 && drawStyles_[INTERACTIVE] != VIEW_SAME_AS_STILL) sceneManager_->scheduleRedraw();
}

void ExaminerViewer::finishInteraction() {
    if (interactions_ > 0 && --interactions_ == 0 && drawStyles_[INTERACTIVE] != VIEW_SAME_AS_STILL)
        sceneManager_->scheduleRedraw();
}

bool ExaminerViewer::processViewingEvent(const SoEvent &event) {
    if (!event.isOfType(SoKeyboardEvent::getClassTypeId())) return false;
    const SoKeyboardEvent &key = static_cast<const SoKeyboardEvent &>(event);
    if (key.getState() != SoButtonEvent::DOWN || size_[0] <= 0 || size_[1] <= 0) return false;
    const float aspect = static_cast<float>(size_[0]) / size_[1];
    switch (key.getKey()) {
        case SoKeyboardEvent::LEFT_ARROW: panCamera(*camera_, aspect, SbVec2f(-kArrowPan, 0.0f)); return true;
        case SoKeyboardEvent::RIGHT_ARROW: panCamera(*camera_, aspect, SbVec2f(kArrowPan, 0.0f)); return true;
        case SoKeyboardEvent::UP_ARROW: panCamera(*camera_, aspect, SbVec2f(0.0f, kArrowPan)); return true;
        case SoKeyboardEvent::DOWN_ARROW: panCamera(*camera_, aspect, SbVec2f(0.0f, -kArrowPan)); return true;
        default: return false;
    }
}

void ExaminerViewer::render() {
    if (!shown_ || window_ == nullptr || context_ == nullptr || size_[0] <= 0 || size_[1] <= 0) return;
    makeCurrent();
    // Near and far planes around the scene as it is now: not a change of
    // the scene, which would ask for another frame at once.
    boundsAction_->setViewportRegion(sceneManager_->getViewportRegion());
    boundsAction_->apply(userRoot_);
    const SbBool notify = camera_->enableNotify(FALSE);
    fitClippingPlanes(*camera_, boundsAction_->getXfBoundingBox());
    camera_->enableNotify(notify);

    const DrawStyle style = currentDrawStyle();
    const int passes = drawStylePasses(style);
    for (int pass = 0; pass < passes; ++pass) {
        selectDrawStyle(styles_, style, pass);
        sceneManager_->render(pass == 0, pass == 0);   // later passes draw over the first
    }

    countFrame(frameRate_, SbTime::getTimeOfDay());
    drawFrameRate(frameRate_, size_, static_cast<float>(windowDpi(window_)) / kBaseDpi);
    SwapBuffers(dc_);
}

}  // namespace toolkit
