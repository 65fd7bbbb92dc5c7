#pragma once
// The fire's start-up, written once for both programs and every other
// caller: root, then the particle system, the generators, the particle
// scene, the emission of every particle and the warm-up, in that order. The
// program creates root between the toolkit's start and its command line, so
// root is a step of its own; startFire does the rest. What each step builds
// has a file pair of its own: the scene nodes (Scene.h), the generator
// layout (GeneratorLayout.h), the memory check (MemoryCheck.h), the
// warm-up (WarmUp.h) and its cache (WarmUpCache.h, CacheFolder.h), and
// particleGroup's bounding box (ParticleGroupBox.h); this one holds the
// sequence, the particle system and the emission of every particle.
// Needs SoDB initialised (the toolkit's init does it; headless callers call
// SoDB::init themselves).

#include "startup/Constants.h"
#include "startup/GeneratorLayout.h"
#include "startup/MemoryCheck.h"
#include "startup/Scene.h"
#include "startup/WarmUp.h"
#include "startup/WarmUpCache.h"

#include <cstdint>

struct Generator;
struct ParticleSystem;

// The particle system with numParticles slots and time step 0.5, or null when
// the machine does not have the memory for the particles and their nodes.
// Nothing large is allocated when it returns null.
ParticleSystem *createParticleSystem(int32_t numParticles);

// Emits every particle once in index order, each given its separator and
// transform right after its emission.
void emitAllParticles(ParticleSystem &system, const ParticleScene &scene);

// What start-up builds, held by the program for the life of the process and
// by other callers until releaseFire.
struct Fire {
    SoSeparator *root;             // one reference of ours
    ParticleSystem *system;        // owned, with the generators it holds; null when memory lacked
    Generator *steered;            // the origin generator, which the keys move
    ParticleScene particleScene;   // particleGroup held by root
};

// How far startFire goes.
enum class FireStage {
    beforeWarmUp,   // every particle emitted with its nodes, none active
    warmedUp,       // every particle active, the scene told once after each step: as the timer finds it
};

// What startFire found.
enum class FireStatus {
    started,             // built up to the stage asked for
    noMemory,            // the particles do not fit in memory: only root exists
    badGeneratorCount,   // not 1 .. kMaxGenerators: root and the particle system exist
    cancelled,           // the warm-up's observer stopped it: every node exists, the particles
                         // part warmed up; good for nothing but releaseFire or the process's end
};

// The warm-up in place of the program's own: runs the passes and leaves the
// scene's notification to itself. data is handed back unchanged.
struct WarmUpHook {
    void *data;
    void (*warmUp)(void *data, ParticleSystem &system);
};

// Everything after root, into fire, whose root exists: the particle system
// (or noMemory), the generator count checked (or badGeneratorCount), the
// generators, the particle scene, every particle emitted, then up to `last`
// the warm-up, by hook when it is not null, else the program's warm-up,
// watched by observer when that is not null (cancelled when it stops it),
// followed by notifyAfterEachStep on particleGroup and boxFromStore for it
// (ParticleGroupBox.h). The hook replaces the
// whole warm-up, so the observer is not called then. With cacheProgram (the
// program's name, for its one line on standard error) the program's warm-up
// is taken from the user's cache when it is there, and kept there after it
// ran (cachedWarmUp): the same bytes either way; the observer is not called
// for a warm-up that was loaded. Only the programs pass it.
FireStatus startFire(Fire &fire, int32_t numGenerators, int32_t numParticles,
                     FireStage last = FireStage::warmedUp, const WarmUpHook *hook = nullptr,
                     const WarmUpObserver *observer = nullptr, const char *cacheProgram = nullptr);

// createRoot and startFire in one call, for every caller without a window:
// the headless tool, the benchmarks and the tests. Requires numGenerators in
// 1 .. kMaxGenerators. system is null when memory was lacking. An observer
// that stops the warm-up leaves the particles part warmed up. cacheProgram
// as for startFire.
Fire startHeadlessFire(int32_t numGenerators, int32_t numParticles,
                       FireStage last = FireStage::warmedUp, const WarmUpObserver *observer = nullptr,
                       const char *cacheProgram = nullptr);

// Frees a fire: root's reference, then the particle system and its
// generators. The program never frees its own (it lives until the process
// ends); the tests and benchmarks free theirs. Leaves fire empty.
void releaseFire(Fire &fire);
