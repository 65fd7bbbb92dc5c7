/*
 * Shows a long warm-up's progress on a terminal line and in the toolkit's progress window.
 * onStartupPass runs after each warm-up pass. Once progressWorthShowing agrees, it updates the
 * line on every call, opens the window the first time, and updates the window at most every
 * kProgressUpdateInterval. endStartupProgress closes both.
 */
#include "app/StartupProgress.h"

#include "app/Constants.h"
#include "app/Toolkit.h"

#include <cstdio>

StartupProgress newStartupProgress(int32_t numParticles) {
    char lineText[sizeof ProgressLine::text];
    std::snprintf(lineText, sizeof lineText, "quendar: starting the fire, %d particles",
                  static_cast<int>(numParticles));
    StartupProgress progress{kNewProgressMeter, openProgressLine(lineText), false, 0.0, {}};
    std::snprintf(progress.windowText, sizeof progress.windowText, "Starting the fire: %d particles",
                  static_cast<int>(numParticles));
    return progress;
}

bool onStartupPass(void *data, const WarmUpProgress &warmUp) {
    StartupProgress &progress = *static_cast<StartupProgress *>(data);
    // When workTotal is 0, the fraction is 1.0, which avoids a division by zero.
    const double fraction =
        warmUp.workTotal > 0 ? static_cast<double>(warmUp.workDone) / static_cast<double>(warmUp.workTotal) : 1.0;
    if (!progressWorthShowing(progress.meter, fraction)) return true;
    showProgressLine(progress.line, fraction);
    if (!progress.windowOpen) {
        toolkit::startProgress("quendar", progress.windowText);
        progress.windowOpen = true;
    }
    const double now = steadySeconds();
    // nextUpdate starts at 0.0, so the window's first update comes at once. Between updates the
    // warm-up keeps going.
    if (now < progress.nextUpdate) return true;
    progress.nextUpdate = now + kProgressUpdateInterval;
    // updateProgress returns false after a cancel, and that false stops the warm-up.
    return toolkit::updateProgress(fraction);
}

void endStartupProgress(StartupProgress &progress, bool completed) {
    if (progress.windowOpen) toolkit::closeProgress();
    progress.windowOpen = false;
    closeProgressLine(progress.line, completed);
}
