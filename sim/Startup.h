#pragma once
// The start-up of the fire, shared by the program and the headless tool, as
// one function per start-up step so that the program's main reads in order.
// Each step has its own file pair: the scene nodes (Scene.h), the generator
// layout (GeneratorLayout.h), the memory check (MemoryCheck.h) and the
// warm-up (WarmUp.h); this one holds the particle system, the emission of
// every particle and the whole start-up in one call.
// Needs SoDB initialised (the toolkit's init does it; headless callers call
// SoDB::init themselves).

#include "sim/GeneratorLayout.h"
#include "sim/MemoryCheck.h"
#include "sim/Scene.h"
#include "sim/WarmUp.h"

#include <cstdint>

struct Generator;
struct ParticleSystem;

constexpr int32_t kDefaultGenerators = 1;
constexpr int32_t kDefaultParticles = 400;
constexpr int32_t kMinParticles = 300;

// The particle system with numParticles slots and time step 0.5, or null when
// the machine does not have the memory for the particles and their nodes.
// Nothing large is allocated when it returns null.
ParticleSystem *createParticleSystem(int32_t numParticles);

// Emits every particle once in index order, each given its separator and
// transform right after its emission.
void emitAllParticles(ParticleSystem &system, const ParticleGroup &particleGroup);

// Start-up steps 2 to 6 in one call, for the headless tool and the tests.
// On success root is referenced; the caller unrefs it. system is null when
// memory was lacking (nothing else was built then but root).
struct Fire {
    SoSeparator *root;
    ParticleSystem *system;      // owned by the caller
    Generator *steered;          // the origin generator; owned by the caller
    Generator *generators[3];    // in creation order; owned by the caller
    int32_t generatorCount;
    ParticleGroup particleGroup;
};
Fire startFire(int32_t numGenerators, int32_t numParticles);
