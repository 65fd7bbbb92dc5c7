#pragma once
// Tuning constants of the application shell: the timer, the keys and the
// window.

#include <cstdint>

// Wall-clock interval of the step timer, seconds. Usual 0.01; each firing
// runs one step of 0.5 time units, so a shorter interval makes the fire
// faster up to what the machine can step and draw, and a longer one slows
// it down (the fire's time is counted in steps, not seconds).
constexpr double kStepInterval = 0.01;

// How far one key press moves the steered generator, world units. Usual 1.0.
// The particles' cone is about 5 units wide near the generator: much larger
// moves tear the flame apart instead of moving it.
constexpr double kKeyMoveDistance = 1.0;

// Main-window size when the user asked for none, pixels (device-independent).
// Usual 1024 x 768: the binding's own default of 500 x 390 is cramped on a
// desktop. Capped to nine tenths of the screen's free area, so a larger value
// only matters on large screens.
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;

// How often the progress window of a long start-up is updated, seconds: the
// bar moves, the window repaints and Cancel is looked at this often (between
// warm-up passes, so a pass that takes longer delays it). Usual 0.04, 25 a
// second; each update is a round of the toolkit's event handling, tens of
// microseconds. Longer makes Cancel and the bar sluggish.
constexpr double kProgressUpdateInterval = 0.04;

// Steps of the progress window's bar from empty to full. Usual 1000, a tenth
// of a percent: finer than the bar's pixels, so it moves smoothly; fewer
// would make it jump on a big fire's long start-up.
constexpr int32_t kProgressBarSteps = 1000;
