#include "grid/SpatialHashGrid.h"
#include "sim/Constants.h"
#include "sim/PairKernels.h"
#include "sim/ParticleSystem.h"
#include "sim/Step.h"

#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoTransform.h>

namespace {

inline float clampComponent(float value, float low, float high) {
    // Strict tests: a value on a limit stays, a not-a-number fails both and stays.
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

}  // namespace

void clampForce(SbVec3f &force) {
    force[0] = clampComponent(force[0], -kForceLimitXZ, kForceLimitXZ);
    force[1] = clampComponent(force[1], kForceLimitYLow, kForceLimitYHigh);
    force[2] = clampComponent(force[2], -kForceLimitXZ, kForceLimitXZ);
}

void beginUpdate(ParticleSystem &system, Particle &particle) {
    if (particle.lifetime <= 0.0f) system.respawn(particle);
    particle.force.setValue(0.0f, kUpwardForce, 0.0f);
}

void finishUpdate(Particle &particle, double dt) {
    SbVec3f &f = particle.force;
    clampForce(f);

    const double mass = particle.mass;
    SbVec3f &v = particle.velocity;
    SbVec3f &x = particle.position;
    for (int axis = 0; axis < 3; ++axis)
        v[axis] = static_cast<float>((static_cast<double>(f[axis]) / mass) * dt +
                                     static_cast<double>(v[axis]));
    for (int axis = 0; axis < 3; ++axis)
        x[axis] = static_cast<float>(static_cast<double>(v[axis]) * dt +
                                     static_cast<double>(x[axis]));

    if (particle.transform != nullptr) particle.transform->translation.setValue(x[0], x[1], x[2]);

    particle.lifetime = static_cast<float>(static_cast<double>(particle.lifetime) - dt);
}

namespace {

// finishUpdate, and the particle's entry in the bucket positions moved
// with it.
inline void finishParticle(Particle &particle, BucketPositions &bucketPositions, int32_t index, double dt) {
    finishUpdate(particle, dt);
    const int32_t slot = bucketPositions.slot[index];
    if (slot >= 0) {
        const SbVec3f &x = particle.position;
        bucketPositions.x[slot] = x[0];
        bucketPositions.y[slot] = x[1];
        bucketPositions.z[slot] = x[2];
    }
}

}  // namespace

void ParticleSystem::step() {
    SpatialHashGrid &g = *grid;
    g.clear();
    for (int32_t i = 0; i < activeCount; ++i) {
        const SbVec3f &p = particles[i].position;
        g.insert(i, p[0], p[1], p[2]);
    }
    if (activeCount == 0) {   // nothing to move; a system without records may get here
        ++stepCount;
        if (notifyNode != nullptr) notifyNode->touch();
        return;
    }
    arrangeByBucket(g, particles, activeCount, *bucketPositions);

    // Particles in index order, as one after the other: each sees the final
    // positions of those before it and the old ones of those after it. Two
    // at a time, for speed: the sums of the second run beside those of the
    // first until they reach the first particle's own entry, which waits
    // for the first to move. Re-emissions keep their order, and with it the
    // random stream's.
    const double dt = timeStep;
    PairList first, second;   // about 20 KB of stack, nothing allocated
    int32_t i = 0;
    for (; i + 1 < activeCount; i += 2) {
        Particle &a = particles[i];
        Particle &b = particles[i + 1];
        beginUpdate(*this, a);
        beginUpdate(*this, b);
        const SbVec3f pa = a.position, pb = b.position;   // one copy for the whole pair loop
        listPairs(g, *bucketPositions, i, -1, pa, kernels, first);
        listPairs(g, *bucketPositions, i + 1, i, pb, kernels, second);
        const int32_t added = addBoth(first, pa, a.force, second, pb, b.force, *bucketPositions);
        finishParticle(a, *bucketPositions, i, dt);
        addRest(second, added, a.position, pb, b.force, *bucketPositions);
        finishParticle(b, *bucketPositions, i + 1, dt);
    }
    if (i < activeCount) {
        Particle &a = particles[i];
        beginUpdate(*this, a);
        const SbVec3f pa = a.position;
        listPairs(g, *bucketPositions, i, -1, pa, kernels, first);
        addRest(first, 0, pa, pa, a.force, *bucketPositions);   // no partner, nothing deferred
        finishParticle(a, *bucketPositions, i, dt);
    }
    ++stepCount;
    if (notifyNode != nullptr) notifyNode->touch();
}

void notifyAfterEachStep(ParticleSystem &system, SoNode *node) { system.notifyNode = node; }

void onTimer(void *data, SoSensor * /*sensor*/) {
    ParticleSystem *system = static_cast<ParticleSystem *>(data);
    system->step();
}
