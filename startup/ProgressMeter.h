#pragma once
// Whether a computation is long enough to show its progress, decided from
// measured time: after kProgressFirstLook, the time the rest will take is
// estimated from the time taken so far and the fraction done in it (a
// fraction that grows evenly in time, such as the warm-up's work); progress
// is worth showing from the moment the rest is estimated at
// kProgressWorthShowing or more, and stays so.

#include <cstdint>

// Seconds on a steady clock (never set back), from an arbitrary origin.
double steadySeconds();

struct ProgressMeter {
    double startSeconds;    // steadySeconds() of the first look; negative before it
    double startFraction;   // the fraction done at the first look
    bool worthShowing;      // once true, stays true
};

// A meter that has not looked yet.
constexpr ProgressMeter kNewProgressMeter{-1.0, 0.0, false};

// Takes a look at fraction (0 to 1) done now and returns whether progress is
// worth showing. The first look starts the clock. Costs a clock read until it
// first returns true, nothing after.
bool progressWorthShowing(ProgressMeter &meter, double fraction);

// The same decision at the given time, nowSeconds on steadySeconds()'s clock.
bool progressWorthShowingAt(ProgressMeter &meter, double fraction, double nowSeconds);

// fraction (0 to 1) in whole steps of 1/steps, rounded down, as a percentage
// or a progress bar shows it: 0 below 0 and for a fraction that is not a
// number, steps from 1 up.
int32_t progressSteps(double fraction, int32_t steps);
