/*
 * Converts UTF-8 text to UTF-16 for window texts, and reports a failure to open a window on
 * standard error with the system's own message, then ends the process.
 */
#include "app/win32/Win32Text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void setWindowText(HWND window, const char *text) {
    // With -1 the count includes the terminating null; 0 means the conversion failed and the text
    // is left as it was.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
    SetWindowTextW(window, wide.c_str());
}

void exitCannotOpenWindow(const char *what) {
    // Read before any other call can overwrite the thread's last error.
    const DWORD code = GetLastError();
    char message[256] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        message, sizeof message, nullptr);
    // The system's text ends in a line break; the one line ends here instead.
    size_t end = length;
    while (end > 0 && (message[end - 1] == '\n' || message[end - 1] == '\r' || message[end - 1] == ' ')) --end;
    // When FormatMessageA fails it returns 0, and the empty initial text gives end 0 and the
    // shorter line.
    message[end] = '\0';
    if (end > 0) {
        std::fprintf(stderr, "quendar: cannot open a window: %s (Windows error %lu: %s)\n", what,
                     static_cast<unsigned long>(code), message);
    } else {
        std::fprintf(stderr, "quendar: cannot open a window: %s (Windows error %lu)\n", what,
                     static_cast<unsigned long>(code));
    }
    // _Exit runs no exit handlers, so the line is flushed first or it could be lost.
    std::fflush(stderr);
    std::_Exit(1);
}
