/*
 * Builds a fire in a fixed order. The root comes first, then the particle system after a memory
 * check, the generators, the particle group and one emission per particle. Optionally the warm-up
 * follows, and after it the per-step notification. releaseFire undoes what was built.
 */
#include "sim/Startup.h"

#include "generator/Generator.h"
#include "sim/Constants.h"
#include "sim/ParticleSystem.h"

#include <Inventor/nodes/SoSeparator.h>

#include <new>

ParticleSystem *createParticleSystem(int32_t numParticles) {
    const std::size_t needed = fireMemoryBytes(numParticles);
    // The request is refused before anything large is allocated. An estimate of zero bytes is
    // refused too.
    if (needed == 0 || needed > availableBytes()) return nullptr;
    ParticleSystem *system = new (std::nothrow) ParticleSystem(numParticles, kTimeStep);
    if (system == nullptr) return nullptr;
    // A null array means one of the constructor's allocations failed. Deleting the system frees
    // whatever it did get.
    if (system->particles == nullptr || system->grid == nullptr || system->bucketPositions == nullptr) {
        delete system;
        return nullptr;
    }
    return system;
}

void emitAllParticles(ParticleSystem &system, const ParticleGroup &particleGroup) {
    for (int32_t i = 0; i < system.capacity; ++i) {
        Particle &particle = system.particles[i];
        // Index order fixes the order of draws from the shared random stream, so every run emits
        // the same particles.
        system.respawn(particle);
        createParticleNodes(particle, particleGroup);
    }
}

Fire startFire(int32_t numGenerators, int32_t numParticles, FireStage last) {
    Fire fire{};
    fire.root = createRoot();
    fire.system = createParticleSystem(numParticles);
    // The root was already built, so the caller still gets one root reference to release.
    if (fire.system == nullptr) return fire;
    fire.steered = createGenerators(numGenerators, fire.root, *fire.system);
    fire.particleGroup = createParticleGroup(fire.root);
    emitAllParticles(*fire.system, fire.particleGroup);
    if (last == FireStage::beforeWarmUp) return fire;
    warmUp(*fire.system);
    // This is set only after the warm-up, so the warm-up's steps touch no node.
    notifyAfterEachStep(*fire.system, fire.particleGroup.group);
    return fire;
}

void releaseFire(Fire &fire) {
    if (fire.root != nullptr) fire.root->unref();
    if (fire.system != nullptr) {
        // Each generator is deleted while the system that lists them still exists.
        for (int32_t g = 0; g < fire.system->generatorCount; ++g) delete fire.system->generators[g];
        delete fire.system;
    }
    // Resetting to nulls makes a second releaseFire do nothing.
    fire = Fire{};
}
