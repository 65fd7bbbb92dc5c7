/*
 * Runs the reference step. It rebuilds the grid from the active particles, then runs each particle
 * through beginUpdate, the written-out pair forces, and finishUpdate in index order. The warm-up
 * drives this step through warmUpWith, and useStraightforwardScene turns on per-write notification
 * and Coin's caching.
 */
#include "reference/StraightforwardStep.h"

#include "grid/SpatialHashGrid.h"
#include "sim/Constants.h"
#include "sim/ParticleSystem.h"
#include "sim/PortablePow.h"
#include "sim/Step.h"
#include "startup/WarmUp.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <cmath>

void straightforwardPairForces(ParticleSystem &system, SpatialHashGrid &grid, int32_t index) {
    Particle *const particles = system.particles;
    const SbVec3f p = particles[index].position;

    // The list can contain index itself. An entry can appear twice when two of the 27 cells share
    // a bucket, and it then adds its force twice.
    const int32_t n = grid.queryNeighbours(p[0], p[1], p[2]);
    if (n == 0) return;

    const double px = p[0], py = p[1], pz = p[2];
    SbVec3f &force = particles[index].force;
    for (int32_t m = 0; m < n; ++m) {
        const int32_t j = grid.neighbours[m];
        if (j == index) continue;
        const SbVec3f &q = particles[j].position;
        const double dx = px - static_cast<double>(q[0]);
        const double dy = py - static_cast<double>(q[1]);
        const double dz = pz - static_cast<double>(q[2]);
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The negated test also skips a NaN distance.
        if (!(d < kPairCutoff)) continue;
        // Coincident particles are skipped because both powers would be zero and k would divide by
        // zero.
        if (d == 0.0) continue;
        // pow(d, 4) as glibc computes it, on every runtime; pow(d, 2) of a
        // float is its exact square.
        const float dRounded = static_cast<float>(d);
        // At d = 2, k is 10/16 - 2.5/4 = 0, the balance point. At d = 1, k is 7.5, a push apart.
        const double k = kRepulsion / portablePowFour(dRounded) -
                         kAttraction / (static_cast<double>(dRounded) * static_cast<double>(dRounded));
        // Each neighbour's term is rounded to float as it is added, so the neighbour order decides
        // the resulting bits.
        force[0] = static_cast<float>(dx * k + static_cast<double>(force[0]));
        force[1] = static_cast<float>(dy * k + static_cast<double>(force[1]));
        force[2] = static_cast<float>(dz * k + static_cast<double>(force[2]));
    }
}

void straightforwardStep(ParticleSystem &system, SpatialHashGrid &grid) {
    Particle *const particles = system.particles;
    // Insertion in index order decides which 40 entries each bucket keeps.
    grid.clear();
    for (int32_t i = 0; i < system.activeCount; ++i) {
        const SbVec3f &p = particles[i].position;
        grid.insert(i, p[0], p[1], p[2]);
    }

    const double dt = system.timeStep;
    // The grid holds positions from the start of the step, while pair forces read each neighbour's
    // current position.
    for (int32_t i = 0; i < system.activeCount; ++i) {
        // The program's own update around the pair forces (it costs the same
        // either way): only the pair forces are written out here.
        Particle &particle = particles[i];
        beginUpdate(system, particle);
        straightforwardPairForces(system, grid, i);
        finishUpdate(particle, dt);
    }
}

void straightforwardWarmUp(ParticleSystem &system, SpatialHashGrid &grid) {
    warmUpWith(system, [&grid](ParticleSystem &s) { straightforwardStep(s, grid); });
}

void useStraightforwardScene(ParticleSystem &system) {
    for (int32_t i = 0; i < system.capacity; ++i) {
        Particle &particle = system.particles[i];
        // Every translation write then notifies up the graph.
        particle.transform->translation.enableNotify(TRUE);
        particle.separator->renderCaching = SoSeparator::AUTO;
        particle.separator->boundingBoxCaching = SoSeparator::AUTO;
    }
}
