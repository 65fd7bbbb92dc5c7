#pragma once
// Per-monitor DPI for the binding's windows: the process asks Windows for
// per-monitor awareness (version 2 where the system has it), so its windows
// count device pixels and learn each monitor's DPI themselves. The calls
// that newer systems alone have are looked up at run time; on an older
// system (or a Wine without them) the binding falls back to the system DPI.

#include <windows.h>

// 96 DPI: the scale of 100 %.
constexpr UINT kBaseDpi = 96;

// Declares the process DPI-aware, the best way the system knows. Before
// the first window.
void becomeDpiAware();

// The DPI of the monitor window is on (kBaseDpi at 100 %).
UINT windowDpi(HWND window);

// Grows rect, a client area, to the outer rectangle of a window of style
// and extendedStyle on a monitor of dpi.
void clientToWindowRect(RECT &rect, DWORD style, DWORD extendedStyle, UINT dpi);
