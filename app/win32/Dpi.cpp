/*
 * Declares the process DPI-aware and measures windows, using newer user32 and shcore calls when
 * the system has them and older ones when not. becomeDpiAware tries per-monitor v2, then
 * per-monitor awareness, then system awareness. windowDpi and clientToWindowRect look up their
 * newer call once and fall back to the system DPI.
 */
#include "app/win32/Dpi.h"

namespace {

// The calls of newer systems, by their documented signatures. The DPI
// awareness context is a handle; PER_MONITOR_AWARE_V2 is (HANDLE)-4.
using SetContextFn = BOOL(WINAPI *)(HANDLE);
using SetAwarenessFn = HRESULT(WINAPI *)(int);
using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
using AdjustForDpiFn = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);

const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int kProcessPerMonitorDpiAware = 2;   // PROCESS_DPI_AWARENESS

template <typename Fn>
Fn lookUp(const wchar_t *module, const char *name) {
    HMODULE library = GetModuleHandleW(module);
    if (library == nullptr) library = LoadLibraryW(module);   // kept until the process ends
    if (library == nullptr) return nullptr;
    // GetProcAddress gives null for an export the module lacks, so callers test the result before
    // calling.
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(library, name)));
}

}  // namespace

void becomeDpiAware() {
    // Access denied: the application manifest has set the awareness already.
    if (auto setContext = lookUp<SetContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        // Any failure other than access denied falls through to the older shcore call.
        if (setContext(kPerMonitorAwareV2) || GetLastError() == ERROR_ACCESS_DENIED) return;
    }
    if (auto setAwareness = lookUp<SetAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness")) {
        const HRESULT result = setAwareness(kProcessPerMonitorDpiAware);
        if (SUCCEEDED(result) || result == E_ACCESSDENIED) return;
    }
    SetProcessDPIAware();
}

UINT windowDpi(HWND window) {
    static const GetDpiForWindowFn getDpiForWindow = lookUp<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // A result of 0, as for a window that is gone, falls through to the screen's DPI.
        if (dpi > 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    // A screen at 144 DPI gives 144; with no screen DC the result is kBaseDpi.
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

void clientToWindowRect(RECT &rect, DWORD style, DWORD extendedStyle, UINT dpi) {
    static const AdjustForDpiFn adjustForDpi = lookUp<AdjustForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    // If the call fails, AdjustWindowRectEx measures at the system DPI and ignores dpi.
    if (adjustForDpi != nullptr && adjustForDpi(&rect, style, FALSE, extendedStyle, dpi)) return;
    AdjustWindowRectEx(&rect, style, FALSE, extendedStyle);
}
