#pragma once
// Start-up's warm-up: the particles become active a batch at a time, one step
// after each batch, before anything is on screen. An observer may watch it
// between passes and stop it there.

#include "sim/ParticleSystem.h"
#include "startup/Constants.h"

#include <cstdint>

// How far a warm-up has come. Work is counted in particle steps, the active
// count summed over the passes run: a pass costs about its active count, so
// workDone / workTotal grows evenly in time where passesDone / passes does
// not (the last pass of a big fire is hundreds of times the first).
struct WarmUpProgress {
    int32_t passesDone;
    int32_t passes;      // ceil(capacity / kWarmUpBatch)
    int64_t workDone;    // particle steps run so far
    int64_t workTotal;   // warmUpWork(capacity)
};

// Watches a warm-up: passDone is called once before the first pass (nothing
// done yet) and once after every pass, with the system untouched in between.
// It returns false to stop the warm-up there, with the passes run so far.
// data is handed back unchanged.
struct WarmUpObserver {
    void *data;
    bool (*passDone)(void *data, const WarmUpProgress &progress);
};

// Passes of a warm-up of capacity particles: ceil(capacity / kWarmUpBatch).
int32_t warmUpPasses(int32_t capacity);

// Particle steps a whole warm-up of capacity particles runs: the active count
// summed over its passes. Below 2^62 for any int32 capacity.
int64_t warmUpWork(int32_t capacity);

// warmUpPasses(capacity) passes, each raising activeCount by kWarmUpBatch
// (never past capacity) and then running stepOnce(system). observer may be
// null. Returns true when every pass ran, false when the observer stopped it.
template <class StepOnce>
bool warmUpWith(ParticleSystem &system, StepOnce stepOnce, const WarmUpObserver *observer = nullptr) {
    WarmUpProgress progress{0, warmUpPasses(system.capacity), 0, warmUpWork(system.capacity)};
    if (observer != nullptr && !observer->passDone(observer->data, progress)) return false;
    for (int32_t pass = 0; pass < progress.passes; ++pass) {
        const int32_t room = system.capacity - system.activeCount;
        system.activeCount += room < kWarmUpBatch ? room : kWarmUpBatch;
        stepOnce(system);
        if (observer == nullptr) continue;
        progress.passesDone = pass + 1;
        progress.workDone += system.activeCount;
        if (!observer->passDone(observer->data, progress)) return false;
    }
    return true;
}

// The warm-up with the program's step; observer as for warmUpWith.
bool warmUp(ParticleSystem &system, const WarmUpObserver *observer = nullptr);
