#pragma once
// The viewer's OpenGL surface: a WGL context, double-buffered RGBA with
// depth, on the device context of the window the viewer draws in, and
// Coin's cache context id for it (display lists and textures).

#include <windows.h>

#include <cstdint>

struct GlSurface {
    HDC dc;               // the window's own (CS_OWNDC)
    HGLRC context;        // owned
    uint32_t cacheContext;
};

// A context on window, which must be of a class with CS_OWNDC and have no
// pixel format yet; current when it returns. Without a usable pixel format
// or context it writes one line on standard error and ends the process
// with status 1.
GlSurface createGlSurface(HWND window);

// Makes gl's context current on its window; nothing once it is released.
void makeGlCurrent(const GlSurface &gl);

// Lets Coin free what it holds in the context, deletes the context and
// releases window's device context. Nothing when already released.
void releaseGlSurface(GlSurface &gl, HWND window);
