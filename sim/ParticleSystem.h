#pragma once
// The particle pool and everything one step needs: the active count, the
// registered generators, the time step and the hash grid.

#include "grid/SpatialHashGrid.h"

#include <Inventor/SbVec3f.h>

#include <cstddef>
#include <cstdint>

class SoSensor;
class SoSeparator;
class SoTransform;
struct Generator;
class SoNode;
namespace pair_kernels {
enum class Kernels;   // sim/PairKernels.h
}

constexpr int32_t kMaxGenerators = 3;   // a fourth addGenerator is ignored

// Where a particle's position is kept, and why:
// - Particle::position is the position. Emission and the step write it, and
//   it is what quendar-sim prints; every other copy is made from it.
// - BucketPositions holds it once more for the step alone, in the grid's
//   bucket order and one array a coordinate, so that the pair filter loads a
//   bucket's candidates four or eight at a time from consecutive memory and
//   the force sums read their neighbours by slot. It is rebuilt with the grid
//   at the start of each step and each particle's entry is rewritten when
//   the step moves it; until then it holds the start-of-step position, which
//   is what the particles after it must see even when the step has already
//   re-emitted that particle to list its pairs early (the two-at-a-time sums).
//   Measured against a compact per-index copy read by the sums, which it
//   replaced: as fast or faster.
// - The translation of the particle's SoTransform is the scene's copy: the
//   only way the position reaches the screen. Written once a step.
// Kept as floats: GCC 12 at -O2 has been seen to store the unrounded double
// of a position update into a double copy, skipping the rounding to float.
struct BucketPositions {
    int32_t start[kBucketCount];   // first slot of each bucket's entries
    float *x, *y, *z;              // owned; capacity + 8 slots each (the last 8 stay 0)
    int32_t *slot;                 // owned; particle i's slot, or -1 when its bucket was full
};

// One pooled particle: 64 bytes.
struct Particle {
    float mass;          // 5.0 once emitted; divides the force
    SbVec3f position;    // world units, y up
    SbVec3f velocity;    // world units per time unit
    SbVec3f force;       // rebuilt by every step; the clamped total after it
    float lifetime;      // time units left; at most 0 means re-emit
    // Non-owning; created by start-up and held by the scene graph. Null until
    // then; the step skips the scene write of a particle without a transform.
    SoSeparator *separator;
    SoTransform *transform;
};
static_assert(sizeof(Particle) == 64, "Particle is a 64-byte hot record");

struct ParticleSystem {
    Particle *particles;     // owned; capacity records, or null if they could not be had
    int32_t capacity;
    int32_t activeCount;     // records 0 .. activeCount-1 are stepped; 0 <= activeCount <= capacity
    Generator *generators[kMaxGenerators];   // not owned; null above generatorCount
    float timeStep;          // time units per step
    SpatialHashGrid *grid;   // owned; null if it could not be had
    int32_t generatorCount;  // 0 .. kMaxGenerators
    int32_t nextGenerator;   // generator of the latest emission
    // Owned, with its arrays; null if any could not be had. The step's copy
    // of the positions (see BucketPositions).
    BucketPositions *bucketPositions;
    // Not owned; null while nothing is on screen (the warm-up). The particles'
    // translation fields notify nothing when written; the step touches this
    // node once at its end instead, so a viewer redraws once per step.
    SoNode *notifyNode;
    uint64_t stepCount;      // steps taken since construction
    // The pair kernels the step runs: the widest the processor has, from the
    // constructor on. Any set the processor has gives the same bits; tests
    // set the others (through pair_kernels::usableKernels) to show it.
    pair_kernels::Kernels kernels;

    // Zeroes every record. On a failed allocation the pointer stays null and
    // nothing is thrown: the caller checks particles and grid.
    ParticleSystem(int32_t particleCapacity, float stepLength);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem &) = delete;
    ParticleSystem &operator=(const ParticleSystem &) = delete;

    void addGenerator(Generator *generator);
    // One fixed step of timeStep: rebuild the grid, then update the active
    // particles in index order. Allocates nothing.
    void step();
    // Advances nextGenerator round robin and emits the particle from it.
    // Requires generatorCount >= 1.
    void respawn(Particle &particle);
};

// Byte size of capacity particle records, or 0 when it does not fit in size_t
// (or capacity is not positive).
std::size_t particleArrayBytes(int32_t capacity);

// Limits each force component on its own, x, then y, then z: x and z to
// -4..4, y to -2..4. A value on a limit stays; a not-a-number stays.
void clampForce(SbVec3f &force);

// A particle's update in a step, around its pair forces. Before them:
// re-emitted (respawn) when its lifetime is over, its force reset to the
// upward one.
void beginUpdate(ParticleSystem &system, Particle &particle);
// After them: the force clamped, the velocity and then the position
// integrated over dt, the position shown by its transform (when it has one),
// the lifetime shortened by dt.
void finishUpdate(Particle &particle, double dt);

// Re-initialises position, velocity, mass and lifetime from the generator;
// draws exactly four random values. force and the node references are kept.
void emitParticle(Particle &particle, const Generator &generator);
// The angles of an emission, radians, from their draws (0 .. 32767): the
// polar angle from the generator's direction, within +-spread, and the
// azimuth around it, in [0, 2 pi).
float emissionPolarAngle(int32_t draw, float spread);
double emissionAzimuth(int32_t draw);

// Timer callback: data is the ParticleSystem; the sensor is ignored.
void onTimer(void *data, SoSensor *sensor);
