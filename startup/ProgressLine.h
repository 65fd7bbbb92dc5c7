#pragma once
// A long computation's progress on standard error: one line, rewritten in
// place with a carriage return as the percentage grows, and ended with a line
// break. Only when standard error is a terminal: a log or a pipe gets none of
// it. Standard output is never touched.

#include <cstdint>

struct ProgressLine {
    bool terminal;      // standard error is a terminal
    bool shown;         // something was printed: the line needs its end
    int32_t percent;    // last printed; -1 before
    char text[112];     // what comes before the percentage, cut to fit
};

// A line that says text (copied) and has printed nothing yet.
ProgressLine openProgressLine(const char *text);

// "\r<text>: <percent>%" when fraction (0 to 1) gives another whole percent
// than the last printed; nothing when standard error is no terminal.
void showProgressLine(ProgressLine &line, double fraction);

// Ends a line that was shown: at 100% when completed, else with ", cancelled";
// then a line break. Nothing when nothing was shown.
void closeProgressLine(ProgressLine &line, bool completed);
