// quendar's own Win32 binding of app/Toolkit.h, on the Windows API with WGL
// and Coin's SoRenderManager: this file starts it and runs its loop; the
// viewer is ExaminerViewer.cpp, the progress window ProgressWindow.cpp.
// How the calls behave here:
// - init starts Coin and creates the main window: top-level, resizable,
//   with the program's fire icon (resource 1; Windows' own where a program
//   has none), titled appName until the viewer sets its title, not shown
//   yet. It declares the process per-monitor DPI-aware (where the manifest
//   has not) and keeps Windows' error dialogs away (a failure ends the
//   process with a status, never a dialog). It takes nothing out of argc
//   and argv: Windows has no toolkit options. When no window can be made it
//   writes one line on standard error and ends the process with status 1.
// - show sizes the client area to 1024 x 768 device-independent pixels
//   (app/Constants.h) at the monitor's DPI, at most nine tenths of the
//   monitor's work area, unless the program's starter chose a size
//   (STARTUPINFO).
// - mainLoop runs the message loop and Coin's sensor queues until the main
//   window is destroyed; close posts the request, so it is safe from inside
//   sensor callbacks.
// - the progress window is a dialog of the program's resources, centred on
//   the primary monitor; Cancel, Esc and the close button cancel. Where it
//   cannot be made the start-up goes on without it. No display can be lost.

#include "app/win32/Win32Toolkit.h"

#include "app/Toolkit.h"

#include "app/Constants.h"
#include "app/win32/Dpi.h"
#include "app/win32/SensorQueues.h"
#include "app/win32/Win32Text.h"

#include <timeapi.h>

#include <Inventor/SoDB.h>

#include <algorithm>

namespace {

constexpr wchar_t kMainWindowClass[] = L"QuendarMainWindow";
// The styles OpenGL asks of a window it draws in.
constexpr DWORD kMainWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// Resolution asked of the system's timers while the loop runs,
// milliseconds. Usual 1: the default tick of about 15.6 ms would stretch the
// step timer's 10 ms to 15.6, and the fire would run at two thirds of its
// speed.
constexpr UINT kTimerResolutionMs = 1;

LRESULT CALLBACK mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    keepSensorsRunningInModalLoops(window, message, wParam);
    switch (message) {
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI: the size Windows suggests
            // keeps the window's look.
            const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

namespace toolkit {

Window *init(int & /*argc*/, char ** /*argv*/, const char *appName) {
    // A crash or a missing file ends the process with its status; no
    // dialog waits for a user who may not be there.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    becomeDpiAware();
    SoDB::init();

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Its own device context, which the viewer's GL context keeps; redrawn
    // whole on any resize.
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kMainWindowClass;
    if (RegisterClassExW(&windowClass) == 0) exitCannotOpenWindow("the main window's class was refused");
    HWND window = CreateWindowExW(0, kMainWindowClass, L"", kMainWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) exitCannotOpenWindow("the main window was refused");
    setWindowText(window, appName);
    static Window mainWindow;   // the process has one, until it ends
    mainWindow.handle = window;
    return &mainWindow;
}

void show(Window *mainWindow) {
    HWND window = mainWindow->handle;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESIZE) == 0) {
        const UINT dpi = windowDpi(window);
        RECT outer{0, 0, MulDiv(kDefaultWidth, dpi, kBaseDpi), MulDiv(kDefaultHeight, dpi, kBaseDpi)};
        clientToWindowRect(outer, kMainWindowStyle, 0, dpi);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT &work = monitor.rcWork;
        const int width = std::min<int>(outer.right - outer.left, (work.right - work.left) * 9 / 10);
        const int height = std::min<int>(outer.bottom - outer.top, (work.bottom - work.top) * 9 / 10);
        // Where Windows placed it, moved in so that all of it is on the work area.
        RECT placed;
        GetWindowRect(window, &placed);
        const int left = std::max<int>(work.left, std::min<int>(placed.left, work.right - width));
        const int top = std::max<int>(work.top, std::min<int>(placed.top, work.bottom - height));
        SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    // Started from Explorer or the Start menu, this console program got a
    // console of its own, which held the start-up's progress: out of the way
    // once the fire shows. From cmd.exe or PowerShell the console is the
    // user's (it holds their shell too) and stays.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) {
        if (HWND console = GetConsoleWindow()) ShowWindow(console, SW_HIDE);
    }
}

void mainLoop() {
    timeBeginPeriod(kTimerResolutionMs);
    MSG message;
    for (;;) {
        // The messages waiting, then the sensors. A due timer sensor cuts a
        // long run of messages short, but at least one message is handled
        // each time round: a step slower than its interval cannot starve
        // the window (WM_PAINT comes last of all).
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                timeEndPeriod(kTimerResolutionMs);
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (timerSensorDue()) break;
        }
        processSensorQueues();
        MsgWaitForMultipleObjectsEx(0, nullptr, sensorWaitMilliseconds(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void close(Window *window) { PostMessageW(window->handle, WM_CLOSE, 0, 0); }

}  // namespace toolkit
