#include "app/win32/ExaminerViewer.h"

#include "app/win32/CameraMoves.h"
#include "app/win32/Dpi.h"
#include "app/win32/Win32Text.h"
#include "app/win32/Win32Toolkit.h"

#include <windows.h>
#include <commctrl.h>

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cmath>

namespace {

using toolkit::DrawStyle;
using toolkit::Viewer;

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

// Complexity of the low-complexity styles, 0 to 1. Usual 0.1: spheres of a
// few dozen triangles.
constexpr float kLowComplexity = 0.1f;

// The headlight, in camera space before any camera: from the upper left,
// a little behind the viewer, so that spheres show their roundness.
const SbVec3f kHeadlightDirection(1.0f, -1.0f, -10.0f);

// The popup menu: View All, viewing mode, the headlight, the draw styles
// while still and while moving, and Coin's transparency types.
template <typename T>
struct Item {
    const wchar_t *label;
    T value;
};

const Item<DrawStyle> kStillStyles[] = {
    {L"As Is", DrawStyle::asIs}, {L"Hidden Line", DrawStyle::hiddenLine},
    {L"Wireframe Overlay", DrawStyle::wireframeOverlay}, {L"No Textures", DrawStyle::noTexture},
    {L"Low Complexity", DrawStyle::lowComplexity}, {L"Wireframe", DrawStyle::line}, {L"Points", DrawStyle::point},
    {L"Bounding Boxes", DrawStyle::boundingBox},
};

const Item<DrawStyle> kMovingStyles[] = {
    {L"Same As Still", DrawStyle::sameAsStill}, {L"No Textures", DrawStyle::noTexture},
    {L"Low Complexity", DrawStyle::lowComplexity}, {L"Wireframe", DrawStyle::line},
    {L"Low Resolution Wireframe", DrawStyle::lowResolutionLine}, {L"Points", DrawStyle::point},
    {L"Low Resolution Points", DrawStyle::lowResolutionPoint}, {L"Bounding Boxes", DrawStyle::boundingBox},
};

const Item<SoGLRenderAction::TransparencyType> kTransparencies[] = {
    {L"None", SoGLRenderAction::NONE}, {L"Screen Door", SoGLRenderAction::SCREEN_DOOR},
    {L"Add", SoGLRenderAction::ADD}, {L"Delayed Add", SoGLRenderAction::DELAYED_ADD},
    {L"Sorted Object Add", SoGLRenderAction::SORTED_OBJECT_ADD}, {L"Blend", SoGLRenderAction::BLEND},
    {L"Delayed Blend", SoGLRenderAction::DELAYED_BLEND},
    {L"Sorted Object Blend", SoGLRenderAction::SORTED_OBJECT_BLEND},
    {L"Sorted Object Sorted Triangle Add", SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_ADD},
    {L"Sorted Object Sorted Triangle Blend", SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_BLEND},
    {L"Sorted Layers Blend", SoGLRenderAction::SORTED_LAYERS_BLEND},
};

// Command ids: one block of 100 per kind of item, the value added.
constexpr UINT kViewAll = 1;
constexpr UINT kViewing = 2;
constexpr UINT kHeadlight = 3;
constexpr UINT kStillBase = 100;
constexpr UINT kMovingBase = 200;
constexpr UINT kTransparencyBase = 300;

// A submenu of items, the one whose value is chosen checked as a radio item.
template <typename T, size_t N>
HMENU radioMenu(const Item<T> (&items)[N], UINT base, T chosen) {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < N; ++i) {
        const UINT id = base + static_cast<UINT>(items[i].value);
        AppendMenuW(menu, MF_STRING, id, items[i].label);
        if (items[i].value == chosen) CheckMenuRadioItem(menu, 0, N - 1, static_cast<UINT>(i), MF_BYPOSITION);
    }
    return menu;
}

// The style of the frames now: the moving one while a drag goes on.
void applyCurrentStyle(Viewer &v) {
    const DrawStyle moving = v.styles[static_cast<int>(toolkit::DrawType::moving)];
    const bool dragging = v.drag != Viewer::Drag::none && moving != DrawStyle::sameAsStill;
    applyDrawStyle(v.manager, *v.lowComplexity, dragging ? moving : v.styles[static_cast<int>(toolkit::DrawType::still)]);
}

// The render manager's render callback: the scene changed; draw on WM_PAINT.
void onSceneChanged(void *data, SoRenderManager *) {
    Viewer &v = *static_cast<Viewer *>(data);
    if (v.window != nullptr) InvalidateRect(v.window, nullptr, FALSE);
}

void resize(Viewer &v, int width, int height) {
    v.size = SbVec2s(static_cast<short>(width), static_cast<short>(height));
    if (width <= 0 || height <= 0) return;   // minimised: nothing to draw
    v.manager.setViewportRegion(SbViewportRegion(v.size));
    v.events.setViewportRegion(SbViewportRegion(v.size));
}

void showModeCursor(const Viewer &v) { SetCursor(LoadCursorW(nullptr, v.viewing ? IDC_HAND : IDC_ARROW)); }

void sendToScene(Viewer &v, const SoEvent *event) {
    if (event == nullptr) return;
    v.events.setEvent(event);
    v.events.apply(v.root);
}

void startDrag(Viewer &v, Viewer::Drag drag, int x, int y) {
    if (v.drag != Viewer::Drag::none) return;
    v.drag = drag;
    v.dragFrom = SbVec2s(static_cast<short>(x), static_cast<short>(y));
    SetCapture(v.window);
    applyCurrentStyle(v);
}

void endDrag(Viewer &v) {
    if (v.drag == Viewer::Drag::none) return;
    v.drag = Viewer::Drag::none;
    if (GetCapture() == v.window) ReleaseCapture();   // WM_CAPTURECHANGED comes back here: none by then
    applyCurrentStyle(v);
}

void dragTo(Viewer &v, int x, int y) {
    if (v.size[0] <= 0 || v.size[1] <= 0) return;
    // Fractions of the view, y up.
    const SbVec2f move(static_cast<float>(x - v.dragFrom[0]) / v.size[0],
                       static_cast<float>(v.dragFrom[1] - y) / v.size[1]);
    v.dragFrom = SbVec2s(static_cast<short>(x), static_cast<short>(y));
    switch (v.drag) {
        case Viewer::Drag::rotate: orbitCamera(*v.camera, move); break;
        case Viewer::Drag::pan: panCamera(*v.camera, static_cast<float>(v.size[0]) / v.size[1], move); break;
        case Viewer::Drag::dolly: dollyCamera(*v.camera, std::pow(kDragDolly, move[1])); break;
        case Viewer::Drag::none: break;
    }
}

// Esc toggles viewing mode; in it the arrow keys pan, otherwise the scene
// gets every key.
void onKey(Viewer &v, const SoKeyboardEvent &key) {
    const bool down = key.getState() == SoButtonEvent::DOWN;
    if (key.getKey() == SoKeyboardEvent::ESCAPE) {
        if (down) toolkit::setViewing(&v, !v.viewing);
        return;
    }
    if (!v.viewing) {
        sendToScene(v, &key);
        return;
    }
    if (!down || v.size[0] <= 0 || v.size[1] <= 0) return;
    SbVec2f move;
    switch (key.getKey()) {
        case SoKeyboardEvent::LEFT_ARROW: move.setValue(-kArrowPan, 0.0f); break;
        case SoKeyboardEvent::RIGHT_ARROW: move.setValue(kArrowPan, 0.0f); break;
        case SoKeyboardEvent::UP_ARROW: move.setValue(0.0f, kArrowPan); break;
        case SoKeyboardEvent::DOWN_ARROW: move.setValue(0.0f, -kArrowPan); break;
        default: return;
    }
    panCamera(*v.camera, static_cast<float>(v.size[0]) / v.size[1], move);
}

// Opens the menu at the screen point screen, built from the viewer's present
// settings, and does what the user chose once it has closed (a modal loop:
// see keepSensorsRunningInModalLoops).
void openMenu(Viewer &v, POINT screen) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    const UINT checked[] = {MF_UNCHECKED, MF_CHECKED};
    AppendMenuW(menu, MF_STRING, kViewAll, L"View All");
    AppendMenuW(menu, MF_STRING | checked[v.viewing], kViewing, L"Viewing\tEsc");
    AppendMenuW(menu, MF_STRING | checked[v.headlight->on.getValue() != FALSE], kHeadlight, L"Headlight");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The submenus belong to menu once appended, and go with it.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(radioMenu(kStillStyles, kStillBase, v.styles[0])),
                L"Draw Style");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(radioMenu(kMovingStyles, kMovingBase, v.styles[1])),
                L"Draw Style While Moving");
    AppendMenuW(menu, MF_POPUP,
                reinterpret_cast<UINT_PTR>(radioMenu(kTransparencies, kTransparencyBase,
                                                     v.manager.getGLRenderAction()->getTransparencyType())),
                L"Transparency Type");
    const UINT id = static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, v.window, nullptr));
    DestroyMenu(menu);
    if (id == kViewAll) {
        toolkit::viewAll(&v);
    } else if (id == kViewing) {
        toolkit::setViewing(&v, !v.viewing);
    } else if (id == kHeadlight) {
        v.headlight->on = !v.headlight->on.getValue();
    } else if (id >= kTransparencyBase) {
        toolkit::setTransparencyType(&v, static_cast<SoGLRenderAction::TransparencyType>(id - kTransparencyBase));
    } else if (id >= kMovingBase) {
        toolkit::setDrawStyle(&v, toolkit::DrawType::moving, static_cast<DrawStyle>(id - kMovingBase));
    } else if (id >= kStillBase) {
        toolkit::setDrawStyle(&v, toolkit::DrawType::still, static_cast<DrawStyle>(id - kStillBase));
    }
}

// Mouse buttons: the left and middle move the camera in viewing mode; the
// right opens the menu. Otherwise the scene gets them.
void onButton(Viewer &v, UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const bool down = message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_RBUTTONDOWN;
    if (down) SetFocus(v.window);
    if (message == WM_RBUTTONDOWN) {
        endDrag(v);
        POINT at{x, y};
        ClientToScreen(v.window, &at);
        openMenu(v, at);
        return;
    }
    if (message == WM_RBUTTONUP) return;
    if (v.viewing) {
        if (message == WM_LBUTTONDOWN) {
            startDrag(v,
                      (wParam & MK_SHIFT) != 0     ? Viewer::Drag::pan
                      : (wParam & MK_CONTROL) != 0 ? Viewer::Drag::dolly
                                                   : Viewer::Drag::rotate,
                      x, y);
        } else if (message == WM_MBUTTONDOWN) {
            startDrag(v, Viewer::Drag::pan, x, y);
        } else {
            endDrag(v);
        }
        return;
    }
    if (down) {
        SetCapture(v.window);
    } else if (GetCapture() == v.window && (wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0) {
        ReleaseCapture();
    }
    sendToScene(v, coinEvent(v.input, v.window, v.size[1], message, wParam, lParam));
}

void onWheel(Viewer &v, WPARAM wParam, LPARAM lParam) {
    if (v.viewing) {
        dollyCamera(*v.camera, std::pow(kWheelDolly, static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA));
        return;
    }
    sendToScene(v, coinEvent(v.input, v.window, v.size[1], WM_MOUSEWHEEL, wParam, lParam));
    v.input.button.setState(SoButtonEvent::UP);
    sendToScene(v, &v.input.button);
}

LRESULT CALLBACK viewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data);

// Lets the window and the GL context go; the viewer stays.
void detach(Viewer &v) {
    if (v.window == nullptr) return;
    endDrag(v);
    v.manager.deactivate();
    releaseGlSurface(v.gl, v.window);
    RemoveWindowSubclass(v.window, viewerProcedure, kSubclassId);
    v.window = nullptr;
}

// The main window's messages, ahead of its own procedure.
LRESULT CALLBACK viewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    Viewer &v = *reinterpret_cast<Viewer *>(data);
    switch (message) {
        case WM_SIZE: resize(v, LOWORD(lParam), HIWORD(lParam)); break;   // the window sees it too
        case WM_ERASEBKGND: return 1;   // GL covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            toolkit::render(&v);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            if (const SoEvent *key = coinEvent(v.input, window, v.size[1], message, wParam, lParam))
                onKey(v, *static_cast<const SoKeyboardEvent *>(key));
            // Alt and F10 reach the scene too; the system still gets them (Alt+F4).
            if (message == WM_KEYDOWN || message == WM_KEYUP) return 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: onButton(v, message, wParam, lParam); return 0;
        case WM_MOUSEMOVE:
            if (v.drag != Viewer::Drag::none) {
                dragTo(v, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            } else if (!v.viewing) {
                sendToScene(v, coinEvent(v.input, window, v.size[1], message, wParam, lParam));
            }
            return 0;
        case WM_MOUSEWHEEL: onWheel(v, wParam, lParam); return 0;
        case WM_CAPTURECHANGED: endDrag(v); return 0;
        case WM_CONTEXTMENU: {
            // From the keyboard (the menu key, Shift+F10): at the pointer.
            POINT at{0, 0};
            GetCursorPos(&at);
            openMenu(v, at);
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                showModeCursor(v);
                return TRUE;
            }
            break;
        case WM_DESTROY: detach(v); break;   // closed by the user: the viewer stays, without its window
        default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

SoComplexity *createLowComplexity() {
    SoComplexity *low = new SoComplexity;
    low->value = kLowComplexity;
    low->value.setIgnored(TRUE);
    low->type.setIgnored(TRUE);
    low->textureQuality.setIgnored(TRUE);
    low->setOverride(TRUE);
    return low;
}

void applyDrawStyle(SoRenderManager &manager, SoComplexity &lowComplexity, DrawStyle style) {
    SoRenderManager::RenderMode mode = SoRenderManager::AS_IS;
    switch (style) {
        case DrawStyle::hiddenLine: mode = SoRenderManager::HIDDEN_LINE; break;
        case DrawStyle::wireframeOverlay: mode = SoRenderManager::WIREFRAME_OVERLAY; break;
        case DrawStyle::line:
        case DrawStyle::lowResolutionLine: mode = SoRenderManager::WIREFRAME; break;
        case DrawStyle::point:
        case DrawStyle::lowResolutionPoint: mode = SoRenderManager::POINTS; break;
        case DrawStyle::boundingBox: mode = SoRenderManager::BOUNDING_BOX; break;
        default: break;
    }
    const bool low = style == DrawStyle::lowComplexity || style == DrawStyle::lowResolutionLine ||
                     style == DrawStyle::lowResolutionPoint;
    // The styles that draw the scene's faces keep its textures.
    const bool textures = style == DrawStyle::asIs || style == DrawStyle::sameAsStill ||
                          style == DrawStyle::hiddenLine || style == DrawStyle::wireframeOverlay;
    if (lowComplexity.value.isIgnored() == low) lowComplexity.value.setIgnored(!low);
    manager.setTexturesEnabled(textures);
    manager.setRenderMode(mode);   // asks for a frame
}

namespace toolkit {

Viewer *createViewer(Window *window, SoNode *scene) {
    Viewer *v = new Viewer;
    v->window = window->handle;
    if (v->window == nullptr || !IsWindow(v->window)) exitCannotOpenWindow("the viewer has no window to draw in");
    if (!SetWindowSubclass(v->window, viewerProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(v)))
        exitCannotOpenWindow("the viewer cannot take its window's messages");
    v->gl = createGlSurface(v->window);

    v->root = new SoSeparator;
    v->root->ref();
    v->root->renderCaching = SoSeparator::OFF;   // the scene's own choice of caching below holds
    v->headlight = new SoDirectionalLight;
    v->headlight->direction = kHeadlightDirection;
    v->root->addChild(v->headlight);
    v->lowComplexity = createLowComplexity();
    v->root->addChild(v->lowComplexity);
    v->camera = new SoPerspectiveCamera;
    v->root->addChild(v->camera);
    v->scene = scene;
    v->root->addChild(scene);

    v->manager.setRenderCallback(onSceneChanged, v);
    v->manager.getGLRenderAction()->setCacheContext(v->gl.cacheContext);
    v->manager.setBackgroundColor(SbColor4f(0.0f, 0.0f, 0.0f, 0.0f));
    v->manager.setCamera(v->camera);
    v->manager.setAutoClipping(SoRenderManager::VARIABLE_NEAR_PLANE);
    v->manager.setSceneGraph(v->root);
    v->frameRate = createFrameRate(v->gl.cacheContext);
    RECT room{0, 0, 0, 0};
    GetClientRect(v->window, &room);
    resize(*v, room.right - room.left, room.bottom - room.top);
    applyCurrentStyle(*v);
    viewAll(v);
    v->manager.activate();
    InvalidateRect(v->window, nullptr, FALSE);
    return v;
}

void destroyViewer(Viewer *viewer) {
    detach(*viewer);
    destroyFrameRate(viewer->frameRate);
    viewer->manager.setSceneGraph(nullptr);
    viewer->root->unref();
    delete viewer;
}

void setTitle(Viewer *viewer, const char *title) {
    if (viewer->window != nullptr) setWindowText(GetAncestor(viewer->window, GA_ROOT), title);
}

void setViewing(Viewer *viewer, bool on) {
    if (on == viewer->viewing) return;
    endDrag(*viewer);
    viewer->viewing = on;
    // The cursor shows the mode at once, not at the next move.
    if (viewer->window == nullptr || GetCapture() != nullptr) return;
    POINT at{0, 0};
    GetCursorPos(&at);
    ScreenToClient(viewer->window, &at);
    RECT inside{0, 0, viewer->size[0], viewer->size[1]};
    if (PtInRect(&inside, at)) showModeCursor(*viewer);
}

void setTransparencyType(Viewer *viewer, SoGLRenderAction::TransparencyType type) {
    viewer->manager.getGLRenderAction()->setTransparencyType(type);
    viewer->manager.scheduleRedraw();
}

void showFrameRate(Viewer *viewer) { viewer->frameRate.shown = true; }

DrawStyle drawStyle(const Viewer *viewer, DrawType type) { return viewer->styles[static_cast<int>(type)]; }

void setDrawStyle(Viewer *viewer, DrawType type, DrawStyle style) {
    // Still has no same-as-still: as is, then.
    if (type == DrawType::still && style == DrawStyle::sameAsStill) style = DrawStyle::asIs;
    viewer->styles[static_cast<int>(type)] = style;
    applyCurrentStyle(*viewer);
}

SoGLRenderAction *glRenderAction(Viewer *viewer) { return viewer->manager.getGLRenderAction(); }

SoCamera *camera(Viewer *viewer) { return viewer->camera; }

void viewAll(Viewer *viewer) { viewer->camera->viewAll(viewer->scene, viewer->manager.getViewportRegion()); }

void render(Viewer *viewer) {
    Viewer &v = *viewer;
    if (v.window == nullptr || v.size[0] <= 0 || v.size[1] <= 0) return;
    makeGlCurrent(v.gl);
    v.manager.render(TRUE, TRUE);
    countFrame(v.frameRate, SbTime::getTimeOfDay());
    drawFrameRate(v.frameRate, v.size, static_cast<float>(windowDpi(v.window)) / kBaseDpi);
    SwapBuffers(v.gl.dc);
}

void makeCurrent(Viewer *viewer) { makeGlCurrent(viewer->gl); }

SbVec2s viewportSize(const Viewer *viewer) { return viewer->size; }

void renderWith(Viewer *viewer, SoGLRenderAction *action) { viewer->manager.render(action, TRUE, TRUE, TRUE); }

}  // namespace toolkit
