// The Win32 binding's progress window of a long start-up (app/Toolkit.h):
// a modeless dialog of the program's resources (ProgressWindow.h), which
// Windows lays out and scales to the monitor's DPI and centres on the
// primary monitor. It lives only while the start-up computes, before the
// main loop: each call handles the messages that wait (every window's, the
// dialog keys Esc, Enter and Tab of this one), and no sensor runs. A
// program without the template (a test's) goes on without the window.

#include "app/win32/ProgressWindow.h"

#include "app/Toolkit.h"

#include "app/Constants.h"
#include "app/win32/Win32Text.h"
#include "startup/ProgressMeter.h"

#include <windows.h>
#include <commctrl.h>

namespace {

// The window while it is open; only on the GUI thread.
HWND progressWindow = nullptr;
bool cancelled = false;

INT_PTR CALLBACK progressProcedure(HWND, UINT message, WPARAM wParam, LPARAM) {
    // Cancel, Esc (IsDialogMessage makes it Cancel) and the close button
    // cancel; closeProgress destroys the window.
    if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
        cancelled = true;
        return TRUE;
    }
    return message == WM_INITDIALOG;   // the focus to the first control, Cancel
}

// The messages that wait, for every window of the thread.
void handleWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));   // for the main loop
            return;
        }
        if (progressWindow != nullptr && IsDialogMessageW(progressWindow, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

namespace toolkit {

void startProgress(const char *title, const char *text) {
    if (progressWindow != nullptr) return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    progressWindow = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(QUENDAR_PROGRESS_DIALOG), nullptr,
                                        progressProcedure, 0);
    if (progressWindow == nullptr) return;   // the start-up goes on without the window
    cancelled = false;
    setWindowText(progressWindow, title);
    setWindowText(GetDlgItem(progressWindow, QUENDAR_PROGRESS_TEXT), text);
    SendDlgItemMessageW(progressWindow, QUENDAR_PROGRESS_BAR, PBM_SETRANGE32, 0, kProgressBarSteps);
    ShowWindow(progressWindow, SW_SHOWNORMAL);
    UpdateWindow(progressWindow);
    handleWaitingMessages();
}

bool updateProgress(double fraction) {
    if (progressWindow == nullptr) return true;
    SendDlgItemMessageW(progressWindow, QUENDAR_PROGRESS_BAR, PBM_SETPOS,
                        static_cast<WPARAM>(progressSteps(fraction, kProgressBarSteps)), 0);
    handleWaitingMessages();
    return !cancelled;
}

void closeProgress() {
    if (progressWindow == nullptr) return;
    DestroyWindow(progressWindow);   // its controls with it
    progressWindow = nullptr;
    handleWaitingMessages();
}

}  // namespace toolkit
