#pragma once
// The main window of the Win32 binding, as the viewer draws in it.

#include <windows.h>

namespace toolkit {

struct Window {
    HWND handle;   // destroyed when the user closes it; the record lives until the process ends
};

}  // namespace toolkit
