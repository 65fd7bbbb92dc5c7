#pragma once
// The particle pool and everything one step needs: the active count, the
// registered generators, the time step and the hash grid.

#include "grid/SpatialHashGrid.h"
#include "sim/Constants.h"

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

// Where a particle's position is kept, and why:
// - Particle::position is the position. Emission and the step write it, and
//   it is what quendar-sim prints; every other copy is made from it.
// - BucketPositions holds it once more for the step alone, in the grid's
//   bucket order and one array a coordinate, so that the pair filter loads a
//   bucket's candidates four or eight at a time from consecutive memory and
//   the force sums read their neighbours by slot. It is rebuilt with the grid
//   at the start of each step and each particle's entry is rewritten when
//   the step moves it; until then it holds the start-of-step position, which
//   is what the particles after it must see, also when the step has already
//   re-emitted that particle to list its pairs early (the two-at-a-time sums).
// - The translation of the particle's SoTransform is the scene's copy: the
//   only way the position reaches the screen. Written once a step.
// Kept as floats, the position's own bits: into a double copy the compiler
// may store a position update's double before its rounding to float (GCC 12
// at -O2 has done so), a value the position never has.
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
    // particles in index order. Allocates nothing. Defined in Step.cpp.
    void step();
    // Advances nextGenerator round robin and emits the particle from it.
    // Requires generatorCount >= 1. Defined in Emission.cpp.
    void respawn(Particle &particle);
};

// Byte size of capacity particle records, or 0 when it does not fit in size_t
// (or capacity is not positive).
std::size_t particleArrayBytes(int32_t capacity);
