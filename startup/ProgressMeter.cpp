#include "startup/ProgressMeter.h"

#include "startup/Constants.h"

#include <chrono>

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool progressWorthShowing(ProgressMeter &meter, double fraction) {
    if (meter.worthShowing) return true;
    return progressWorthShowingAt(meter, fraction, steadySeconds());
}

bool progressWorthShowingAt(ProgressMeter &meter, double fraction, double nowSeconds) {
    if (meter.worthShowing) return true;
    if (meter.startSeconds < 0.0) {
        meter.startSeconds = nowSeconds;
        meter.startFraction = fraction;
        return false;
    }
    const double elapsed = nowSeconds - meter.startSeconds;
    if (elapsed < kProgressFirstLook || fraction >= 1.0) return false;
    // Nothing done at all since the first look counts as a long way to go.
    const double done = fraction - meter.startFraction;
    meter.worthShowing = done <= 0.0 || elapsed * (1.0 - fraction) >= kProgressWorthShowing * done;
    return meter.worthShowing;
}

int32_t progressSteps(double fraction, int32_t steps) {
    if (fraction >= 1.0) return steps;
    if (fraction > 0.0) return static_cast<int32_t>(fraction * static_cast<double>(steps));
    return 0;   // also for a fraction that is not a number
}
