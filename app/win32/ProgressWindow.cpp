// The Win32 binding's progress window of a long start-up (app/Toolkit.h):
// a small top-level window of its own, centred on the primary monitor's
// work area, with the text, a progress bar and a Cancel button, sized at
// the monitor's DPI. It lives only while the start-up computes, before the
// main loop: each call handles the messages that wait (every window's, the
// dialog keys Esc, Enter and Tab of this one), and no sensor runs.

#include "app/Toolkit.h"

#include "app/Constants.h"

#include "app/win32/Dpi.h"
#include "app/win32/Win32Text.h"
#include "startup/ProgressMeter.h"

#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

namespace {

constexpr wchar_t kProgressClass[] = L"QuendarProgressWindow";
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// Layout, device-independent pixels (96 DPI): the client area, its margin,
// the height of a line of text, of the bar and of the button, the button's
// width and the font's height in points. Usual values give a window of the
// size of a system progress dialog.
constexpr int kClientWidth = 380;
constexpr int kMargin = 12;
constexpr int kTextHeight = 20;
constexpr int kBarHeight = 18;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kFontPoints = 9;
constexpr wchar_t kFontFace[] = L"Tahoma";   // on every Windows and under Wine

// The window while it is open; only on the GUI thread.
struct Progress {
    HWND window;
    HWND bar;
    HFONT font;   // owned
    bool cancelled;
};
Progress progress{};

LRESULT CALLBACK progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // The button, or Esc through IsDialogMessage.
            if (LOWORD(wParam) == IDCANCEL) progress.cancelled = true;
            return 0;
        case WM_CLOSE:
            // The close button cancels; closeProgress destroys the window.
            progress.cancelled = true;
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The messages that wait, for every window of the thread.
void handleWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));   // for the main loop
            return;
        }
        if (progress.window != nullptr && IsDialogMessageW(progress.window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }

}  // namespace

namespace toolkit {

void startProgress(const char *title, const char *text) {
    if (progress.window != nullptr) return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = progressProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kProgressClass;
        registered = RegisterClassExW(&windowClass) != 0;
        if (!registered) return;   // the start-up goes on without the window
    }

    // Centred on the primary monitor's work area, at its DPI.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &work = monitor.rcWork;
    HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, kProgressClass, L"", kStyle, work.left, work.top, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return;
    const UINT dpi = windowDpi(window);
    const int margin = scaled(kMargin, dpi);
    const int width = scaled(kClientWidth, dpi);
    const int inner = width - 2 * margin;
    const int textTop = margin;
    const int barTop = textTop + scaled(kTextHeight, dpi) + margin / 2;
    const int buttonTop = barTop + scaled(kBarHeight, dpi) + margin;
    const int height = buttonTop + scaled(kButtonHeight, dpi) + margin;
    RECT outer{0, 0, width, height};
    clientToWindowRect(outer, kStyle, WS_EX_DLGMODALFRAME, dpi);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    SetWindowPos(window, nullptr, (work.left + work.right - outerWidth) / 2, (work.top + work.bottom - outerHeight) / 2,
                 outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, margin, textTop,
                                 inner, scaled(kTextHeight, dpi), window, nullptr, instance, nullptr);
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, margin, barTop, inner,
                               scaled(kBarHeight, dpi), window, nullptr, instance, nullptr);
    HWND cancel = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  margin + inner - scaled(kButtonWidth, dpi), buttonTop, scaled(kButtonWidth, dpi),
                                  scaled(kButtonHeight, dpi), window, reinterpret_cast<HMENU>(IDCANCEL), instance,
                                  nullptr);
    HFONT font = CreateFontW(-MulDiv(kFontPoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, kFontFace);
    for (HWND control : {label, cancel}) {
        if (control != nullptr && font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (label != nullptr) setWindowText(label, text);
    if (bar != nullptr) SendMessageW(bar, PBM_SETRANGE32, 0, kProgressBarSteps);
    setWindowText(window, title);

    progress = Progress{window, bar, font, false};
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    if (cancel != nullptr) SetFocus(cancel);
    handleWaitingMessages();
}

bool updateProgress(double fraction) {
    if (progress.window == nullptr) return true;
    if (progress.bar != nullptr)
        SendMessageW(progress.bar, PBM_SETPOS, static_cast<WPARAM>(progressSteps(fraction, kProgressBarSteps)), 0);
    handleWaitingMessages();
    return !progress.cancelled;
}

void closeProgress() {
    if (progress.window == nullptr) return;
    DestroyWindow(progress.window);   // its controls with it
    if (progress.font != nullptr) DeleteObject(progress.font);
    progress = Progress{};
    handleWaitingMessages();
}

}  // namespace toolkit
