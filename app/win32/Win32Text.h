#pragma once
// Text between the binding and Windows: window texts (titles, labels)
// from UTF-8, and the one line a failure to open a window or to draw in it
// prints.

#include <windows.h>

// Sets window's text (a title, a label's text); text is UTF-8.
void setWindowText(HWND window, const char *text);

// Writes "quendar: cannot open a window: WHAT (Windows error N: TEXT)" on
// standard error, with GetLastError's code and message, and ends the
// process with status 1: no dialog, no destructors of a half-made toolkit.
[[noreturn]] void exitCannotOpenWindow(const char *what);
