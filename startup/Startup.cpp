/*
 * Runs the fire's start-up in order. createParticleSystem checks memory before allocating.
 * startFire then builds the generators, the particle scene and every particle's nodes, and runs
 * the warm-up by hook, from the cache or as the plain loop. Only the program's own warm-up, once
 * finished, turns on notification after each step and the store-based bounding box. releaseFire
 * undoes the box registration, the root reference and the system, in that order.
 */
#include "startup/Startup.h"

#include "generator/Generator.h"
#include "sim/Constants.h"
#include "sim/ParticleSystem.h"
#include "sim/Step.h"
#include "startup/ParticleGroupBox.h"

#include <Inventor/nodes/SoSeparator.h>

#include <new>

ParticleSystem *createParticleSystem(int32_t numParticles) {
    const std::size_t needed = fireMemoryBytes(numParticles);
    // A needed value of 0 means the size overflowed size_t, and a SIZE_MAX from availableBytes
    // lets any size through.
    if (needed == 0 || needed > availableBytes()) return nullptr;
    ParticleSystem *system = new (std::nothrow) ParticleSystem(numParticles, kTimeStep);
    if (system == nullptr) return nullptr;
    // If any of the three arrays is missing, the partly built system is deleted, so a null result
    // always means no system at all.
    if (system->particles == nullptr || system->grid == nullptr || system->bucketPositions == nullptr) {
        delete system;
        return nullptr;
    }
    return system;
}

void emitAllParticles(ParticleSystem &system, const ParticleScene &scene) {
    for (int32_t i = 0; i < system.capacity; ++i) {
        Particle &particle = system.particles[i];
        system.respawn(particle);
        createParticleNodes(particle, scene);
    }
}

FireStatus startFire(Fire &fire, int32_t numGenerators, int32_t numParticles, FireStage last,
                     const WarmUpHook *hook, const WarmUpObserver *observer, const char *cacheProgram) {
    fire.system = createParticleSystem(numParticles);
    // This runs before the generator check, so noMemory leaves only root built.
    if (fire.system == nullptr) return FireStatus::noMemory;
    if (!acceptedGeneratorCount(numGenerators)) return FireStatus::badGeneratorCount;
    fire.steered = createGenerators(numGenerators, fire.root, *fire.system);
    fire.particleScene = createParticleScene(fire.root);
    emitAllParticles(*fire.system, fire.particleScene);
    // At beforeWarmUp, every particle is emitted with its nodes and none is active.
    if (last == FireStage::beforeWarmUp) return FireStatus::started;
    // Nothing is on screen during the warm-up, so the scene is told of the
    // particles' moves only from here on, once after every step.
    if (hook != nullptr) {
        hook->warmUp(hook->data, *fire.system);
    } else {
        // On the cache path, every outcome except cancelled counts as finished, whether the
        // warm-up was loaded or computed.
        const bool finished = cacheProgram != nullptr
                                  ? cachedWarmUp(*fire.system, observer, cacheProgram) != CachedWarmUp::cancelled
                                  : warmUp(*fire.system, observer);
        if (!finished) return FireStatus::cancelled;
        notifyAfterEachStep(*fire.system, fire.particleScene.particleGroup);
        // A viewer's near and far planes from then on: particleGroup's box
        // from the store, not from a walk over every particle.
        boxFromStore(fire.particleScene.particleGroup, fire.particleScene.particleSphere, *fire.system);
    }
    return FireStatus::started;
}

Fire startHeadlessFire(int32_t numGenerators, int32_t numParticles, FireStage last,
                       const WarmUpObserver *observer, const char *cacheProgram) {
    Fire fire{};
    fire.root = createRoot();
    // The status is dropped here, so a caller sees noMemory only as a null system.
    startFire(fire, numGenerators, numParticles, last, nullptr, observer, cacheProgram);
    return fire;
}

void releaseFire(Fire &fire) {
    // Unregistering first stops the bounding-box method from reading a system that is about to be
    // deleted.
    stopBoxFromStore(fire.particleScene.particleGroup);
    if (fire.root != nullptr) fire.root->unref();
    if (fire.system != nullptr) {
        // The generators are deleted through the system's array, before the system itself.
        for (int32_t g = 0; g < fire.system->generatorCount; ++g) delete fire.system->generators[g];
        delete fire.system;
    }
    // Resetting the fire makes a second releaseFire do nothing.
    fire = Fire{};
}
