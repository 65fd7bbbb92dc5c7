/*
 * Keeps a progress percentage on standard error, rewritten in place. openProgressLine copies the
 * label and records once whether stderr is a terminal. showProgressLine prints only when the whole
 * percent changes. closeProgressLine ends the line, and writes nothing if nothing was ever shown.
 */
#include "startup/ProgressLine.h"

#include "startup/ProgressMeter.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define QUENDAR_STDERR_IS_TERMINAL() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define QUENDAR_STDERR_IS_TERMINAL() (isatty(STDERR_FILENO) == 1)
#endif

namespace {

// One write a rewrite, so the terminal never shows half a line.
void writeLine(const ProgressLine &line, const char *ending) {
    // The 32 extra bytes hold the carriage return, ": ", up to 11 digits of percent, "%", the
    // longest ending ", cancelled\n" and the terminator.
    char buffer[sizeof line.text + 32];
    const int length = std::snprintf(buffer, sizeof buffer, "\r%s: %d%%%s", line.text,
                                     static_cast<int>(line.percent), ending);
    if (length <= 0) return;
    // snprintf returns the untruncated length, so the write is capped at the text actually in the
    // buffer, without the terminator.
    const std::size_t size = static_cast<std::size_t>(length) < sizeof buffer
                                 ? static_cast<std::size_t>(length) : sizeof buffer - 1;
    std::fwrite(buffer, 1, size, stderr);
    std::fflush(stderr);
}

}  // namespace

ProgressLine openProgressLine(const char *text) {
    ProgressLine line{QUENDAR_STDERR_IS_TERMINAL(), false, -1, {}};
    std::snprintf(line.text, sizeof line.text, "%s", text);
    return line;
}

void showProgressLine(ProgressLine &line, double fraction) {
    if (!line.terminal) return;
    const int32_t percent = progressSteps(fraction, 100);
    // A percent of -1 from open never equals a real one, and shown is also checked, so the first
    // call always prints.
    if (line.shown && percent == line.percent) return;
    line.percent = percent;
    line.shown = true;
    writeLine(line, "");
}

void closeProgressLine(ProgressLine &line, bool completed) {
    if (!line.shown) return;
    // A completed line that already reads 100% needs only its line break. Any other line is
    // reprinted, set to 100% if completed.
    if (completed && line.percent == 100) {
        std::fputs("\n", stderr);
    } else {
        if (completed) line.percent = 100;
        writeLine(line, completed ? "\n" : ", cancelled\n");
    }
    std::fflush(stderr);
    line.shown = false;
}
