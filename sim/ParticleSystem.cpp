/*
 * Sets up a particle system's storage and releases it. The constructor allocates each array with
 * nothrow new and checks each one, so a failed allocation leaves null pointers and no exception.
 * bucketPositions is set only when the particles, the positions record, the coordinate block and
 * the slot array were all allocated. The kernel set is the widest the processor offers, stepping
 * down from avx512 through avx2 to baseline.
 */
#include "sim/ParticleSystem.h"

#include "grid/SpatialHashGrid.h"
#include "sim/PairKernels.h"
#include "sim/Constants.h"

#include <cstddef>
#include <limits>
#include <new>

// Returns 0 both for a capacity of zero or less and for a count whose byte size would pass the
// largest ptrdiff_t. The constructor reads 0 as a reason to allocate no particles.
std::size_t particleArrayBytes(int32_t capacity) {
    if (capacity <= 0) return 0;
    const std::size_t count = static_cast<std::size_t>(capacity);
    const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
    if (count > limit / sizeof(Particle)) return 0;
    return count * sizeof(Particle);
}

ParticleSystem::ParticleSystem(int32_t particleCapacity, float stepLength)
    : particles(nullptr),
      capacity(particleCapacity),
      activeCount(0),
      generators{},
      timeStep(stepLength),
      grid(nullptr),
      generatorCount(0),
      nextGenerator(0),
      bucketPositions(nullptr),
      notifyNode(nullptr),
      stepCount(0),
      kernels(pair_kernels::usableKernels(pair_kernels::Kernels::avx512)) {
    if (particleArrayBytes(capacity) != 0) {
        particles = new (std::nothrow) Particle[static_cast<std::size_t>(capacity)];
        if (particles != nullptr) {
            for (int32_t i = 0; i < capacity; ++i) {
                Particle &p = particles[i];
                p.mass = 0.0f;
                p.position.setValue(0.0f, 0.0f, 0.0f);
                p.velocity.setValue(0.0f, 0.0f, 0.0f);
                p.force.setValue(0.0f, 0.0f, 0.0f);
                p.lifetime = 0.0f;
                p.separator = nullptr;
                p.transform = nullptr;
            }
        }
    }
    grid = new (std::nothrow) SpatialHashGrid(kGridCellSize);
    if (particles == nullptr) return;
    const std::size_t n = static_cast<std::size_t>(capacity);
    BucketPositions *positions = new (std::nothrow) BucketPositions;
    if (positions == nullptr) return;
    // One block of floats for x, y and z, each with 8 slots of slack that a
    // vector load past the last entry may read.
    const std::size_t slots = n + 8;
    // The trailing () zeroes the block, so the filters' loads past the last entry read 0.0. Eight
    // slots cover the seven-entry overrun of an eight-lane AVX-512 group.
    float *coordinates = new (std::nothrow) float[3 * slots]();
    int32_t *slot = new (std::nothrow) int32_t[n];
    // Frees whatever was taken and leaves bucketPositions null, while the particles and the grid
    // stay.
    if (coordinates == nullptr || slot == nullptr) {
        delete[] coordinates;
        delete[] slot;
        delete positions;
        return;
    }
    for (int32_t b = 0; b < kBucketCount; ++b) positions->start[b] = 0;
    // A slot of -1 marks a particle that is in no bucket, the same marking arrangeByBucket uses.
    for (std::size_t i = 0; i < n; ++i) slot[i] = -1;
    positions->x = coordinates;
    positions->y = coordinates + slots;
    positions->z = coordinates + 2 * slots;
    positions->slot = slot;
    bucketPositions = positions;
}

ParticleSystem::~ParticleSystem() {
    if (bucketPositions != nullptr) {
        delete[] bucketPositions->x;   // the block of all three
        delete[] bucketPositions->slot;
        delete bucketPositions;
    }
    delete grid;
    delete[] particles;
}

void ParticleSystem::addGenerator(Generator *generator) {
    // A generator past kMaxGenerators is dropped without any sign.
    if (generatorCount < kMaxGenerators) generators[generatorCount++] = generator;
}
