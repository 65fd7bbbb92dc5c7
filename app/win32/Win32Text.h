#pragma once
// Text between the binding and Windows: window titles from UTF-8, and the
// one line a failure to open a window or to draw in it prints.

#include <windows.h>

// Sets window's title; title is UTF-8.
void setWindowTitle(HWND window, const char *title);

// Writes "quendar: cannot open a window: WHAT (Windows error N: TEXT)" on
// standard error, with GetLastError's code and message, and ends the
// process with status 1: no dialog, no destructors of a half-made toolkit.
[[noreturn]] void exitCannotOpenWindow(const char *what);
