/*
 * Sets up and takes down the WGL context the viewer draws with. createGlSurface sets a
 * double-buffered RGBA pixel format with depth on the window's device context, makes a context on
 * it current and takes a Coin cache context id. makeGlCurrent selects that context again, and
 * releaseGlSurface undoes each step in reverse order. Every failing check ends the process through
 * exitCannotOpenWindow, so a surface that is returned has a current context that answered.
 */
#include "app/win32/GlSurface.h"

#include "app/win32/Win32Text.h"

#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/misc/SoContextHandler.h>
#include <Inventor/system/gl.h>

GlSurface createGlSurface(HWND window) {
    GlSurface gl{};
    gl.dc = GetDC(window);
    if (gl.dc == nullptr) exitCannotOpenWindow("the viewer's window has no device context");
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.cDepthBits = 24;
    wanted.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(gl.dc, &wanted);
    PIXELFORMATDESCRIPTOR got{};
    // ChoosePixelFormat returns the nearest format, not an exact match, so the one it picked is
    // described and checked for OpenGL, double buffering and a depth buffer.
    if (format == 0 || DescribePixelFormat(gl.dc, format, sizeof got, &got) == 0 ||
        (got.dwFlags & PFD_SUPPORT_OPENGL) == 0 || (got.dwFlags & PFD_DOUBLEBUFFER) == 0 || got.cDepthBits == 0)
        exitCannotOpenWindow("no OpenGL pixel format (RGBA, depth, double-buffered)");
    if (!SetPixelFormat(gl.dc, format, &got)) exitCannotOpenWindow("the OpenGL pixel format was refused");
    gl.context = wglCreateContext(gl.dc);
    if (gl.context == nullptr) exitCannotOpenWindow("no OpenGL context");
    if (!wglMakeCurrent(gl.dc, gl.context)) exitCannotOpenWindow("the OpenGL context cannot be made current");
    // glGetString returns null without a working current context.
    if (glGetString(GL_VERSION) == nullptr) exitCannotOpenWindow("the OpenGL context does not answer");
    // A new id for each surface keeps Coin's display lists and textures of this context apart from
    // any other context's.
    gl.cacheContext = SoGLCacheContextElement::getUniqueCacheContext();
    return gl;
}

void makeGlCurrent(const GlSurface &gl) {
    if (gl.context != nullptr) wglMakeCurrent(gl.dc, gl.context);
}

void releaseGlSurface(GlSurface &gl, HWND window) {
    if (gl.context != nullptr) {
        // Coin frees its display lists and textures of the context while
        // it is current.
        wglMakeCurrent(gl.dc, gl.context);
        SoContextHandler::destructingContext(gl.cacheContext);
        // Deselected before deletion, so later GL calls on this thread do not reach the deleted
        // context.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(gl.context);
    }
    if (gl.dc != nullptr) ReleaseDC(window, gl.dc);
    // Zeroed so a second release, and makeGlCurrent, find nothing to do.
    gl = GlSurface{};
}
