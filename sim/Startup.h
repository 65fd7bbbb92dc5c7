#pragma once
// The start-up of the fire, steps 2 to 6, one function a step, and the Fire
// record they fill. The program's runProgram calls the steps in order, with
// its command line between them; startFire calls them all for every caller
// without a window. What each step builds has a file pair of its own: the
// scene nodes (Scene.h), the generator layout (GeneratorLayout.h), the memory
// check (MemoryCheck.h) and the warm-up (WarmUp.h); this one holds the
// particle system and the emission of every particle.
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

// What start-up builds, held by the program for the life of the process and
// by startFire's callers until releaseFire.
struct Fire {
    SoSeparator *root;             // one reference of ours
    ParticleSystem *system;        // owned, with the generators it holds; null when memory lacked
    Generator *steered;            // the origin generator, which the keys move
    ParticleGroup particleGroup;   // held by root
};

// How far startFire goes.
enum class FireStage {
    beforeWarmUp,   // every particle emitted with its nodes, none active
    warmedUp,       // every particle active, the scene told once after each step: as the timer finds it
};

// Start-up steps 2 to 6 in one call (2 to 5 for beforeWarmUp), for every
// caller without a window: the headless tool, the benchmarks and the tests.
// Requires numGenerators in 1 .. kMaxGenerators. system is null when memory
// was lacking; nothing was built then but root.
Fire startFire(int32_t numGenerators, int32_t numParticles, FireStage last = FireStage::warmedUp);

// Frees a fire: root's reference, then the particle system and its
// generators. The program never frees its own (it lives until the process
// ends); the tests and benchmarks free theirs. Leaves fire empty.
void releaseFire(Fire &fire);
