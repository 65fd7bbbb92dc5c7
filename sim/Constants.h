#pragma once
// Tuning constants of the fire. Units: world units for lengths, time units
// for times (one step is 0.5), force in mass * length / time^2.

#include "sim/FloatBits.h"

#include <cstdint>

// Length of one step, time units. Usual 0.5. Larger steps make the pair
// force's push (unbounded below distance 2) throw particles apart.
constexpr float kTimeStep = 0.5f;

// Upward force after each reset, along +y. Usual 2.0; it is what makes the fire rise.
constexpr float kUpwardForce = 2.0f;

// Per-axis clamp of the total force. Usual +-4 on x and z, -2..4 on y: the
// lower y limit keeps particles from falling faster than they rise.
constexpr float kForceLimitXZ = 4.0f;
constexpr float kForceLimitYLow = -2.0f;
constexpr float kForceLimitYHigh = 4.0f;

// Pair force: k(d) = kRepulsion / d^4 - kAttraction / d^2 (force per unit of
// offset), for pairs closer than the cut-off. Usual 10 and 2.5, which put the
// balance at d = 2 (a particle's radius): closer pairs push apart, farther
// ones pull together. A larger repulsion throws close pairs apart in one
// step; a larger attraction lets the flame collapse into clumps.
constexpr double kRepulsion = 10.0;
constexpr double kAttraction = 2.5;

// Cut-off of the pair force, world units. Usual 7.0; it is also the grid's
// cell edge (below). A larger cut-off lists more pairs and costs more per
// step; any change changes every position.
constexpr double kPairCutoff = 7.0;

// Margin of the fast fourth power, ulp: (d*d)*(d*d) is taken as pow(d, 4)
// only where its exact rounding error is below this, else the port of pow
// decides. Usual 0.4908: over every float in (0, 7], glibc's pow departs from
// the correctly rounded d^4 only where that error is 0.49109 ulp or more.
// Larger risks a wrong result (the exhaustive test would fail); smaller sends
// more distances to the slower port (about 1.8% of them at this value).
constexpr double kHalfwayMargin = 0.4908;

// The grid's cell edge is the cut-off: every pair within reach then lies in
// the 27 cells around a particle. A smaller cell would miss pairs; a larger
// one lists more candidates and changes which ones the 400-entry cap keeps,
// and with them the particles' bits.
constexpr float kGridCellSize = static_cast<float>(kPairCutoff);
static_assert(kGridCellSize == kPairCutoff, "the cell size is the cut-off, exactly");

// Emission distance from the generator's centre, world units. Usual 4.5,
// just outside the generator's sphere of radius 4: a smaller offset starts
// particles inside the sphere, hidden.
constexpr double kEmissionOffset = 4.5;

// Mass of an emitted particle. Usual 5.0; it divides the force, so a
// smaller mass makes the fire faster and wilder, a larger one sluggish.
constexpr float kEmissionMass = 5.0f;

// Shortest lifetime of an emitted particle, time units; a random 0 to 2 is
// added (kLifetimeScale). Usual 8.0, 16 steps: longer lifetimes make taller
// flames and more crowded buckets, shorter ones a low, flickering fire.
constexpr double kBaseLifetime = 8.0;

// Generators a particle system takes. Usual 3; a fourth addGenerator is
// ignored. The layout and the fixed-size generator array rest on it.
constexpr int32_t kMaxGenerators = 3;

// The random scales are single-precision values given by their bit patterns
// and used as stored, never recomputed in double.
inline const float kUnitScale = floatFromBits(0x38000100u);      // nearest float to 1/32767
inline const float kAzimuthScale = floatFromBits(0x39490FE8u);   // nearest float to 6.283/32767
inline const float kLifetimeScale = floatFromBits(0x38800100u);  // twice kUnitScale
