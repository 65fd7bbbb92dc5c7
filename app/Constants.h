#pragma once
// Tuning constants of the application shell: the timer, the keys and the
// window.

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
