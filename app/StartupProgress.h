#pragma once
// What the user sees of a long start-up: once the warm-up is judged long
// (startup/ProgressMeter.h), the toolkit's progress window, "Starting the
// fire" with the particle count, a bar and Cancel; and the same progress on
// standard error when that is a terminal (startup/ProgressLine.h). A short
// start-up shows neither.

#include "startup/ProgressLine.h"
#include "startup/ProgressMeter.h"
#include "startup/WarmUp.h"

#include <cstdint>

struct StartupProgress {
    ProgressMeter meter;
    ProgressLine line;
    bool windowOpen;       // toolkit::startProgress was called
    double nextUpdate;     // steadySeconds() from which the window is updated again
    char windowText[64];   // "Starting the fire: N particles"
};

// Progress of the start-up of a fire of numParticles; nothing shown yet.
StartupProgress newStartupProgress(int32_t numParticles);

// The warm-up's observer: progress is data. Stops the warm-up once the user
// has cancelled in the window.
bool onStartupPass(void *data, const WarmUpProgress &warmUp);

// Closes the window and ends the terminal line, as completed or cancelled.
void endStartupProgress(StartupProgress &progress, bool completed);
