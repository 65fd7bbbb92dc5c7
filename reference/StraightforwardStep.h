#pragma once
// The straightforward step, pair force and warm-up: the arithmetic written out
// as plainly as possible, pow and a square root for every candidate, a
// notifying translation write for every particle. The benchmarks' reference:
// the program's step must give the very same bits, faster. Never used by the
// program.

#include <cstdint>

struct SpatialHashGrid;
struct ParticleSystem;

// One step of system with grid, a grid of the caller's, in place of
// system.grid (which stays untouched).
void straightforwardStep(ParticleSystem &system, SpatialHashGrid &grid);

// Adds to particle index's force the pair force of every entry that grid's
// query around its position lists, itself left out by index: the law of the
// pair force as written, with the distance, its square root and pow.
void straightforwardPairForces(ParticleSystem &system, SpatialHashGrid &grid, int32_t index);

// ceil(capacity / 10) passes of ten more active particles and one straightforwardStep.
void straightforwardWarmUp(ParticleSystem &system, SpatialHashGrid &grid);

// The scene as the straightforward version keeps it: every particle's
// translation write notifies up the graph, and its separator caches as Coin
// decides. Requires every particle's nodes.
void useStraightforwardScene(ParticleSystem &system);
