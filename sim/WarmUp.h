#pragma once
// Start-up's warm-up: the particles become active a batch at a time, one step
// after each batch, before anything is on screen.

#include "sim/Constants.h"
#include "sim/ParticleSystem.h"

class SoNode;

// ceil(capacity / 10) passes, each raising activeCount by 10 (never past
// capacity) and then running stepOnce(system).
template <class StepOnce>
void warmUpWith(ParticleSystem &system, StepOnce stepOnce) {
    const int32_t passes = system.capacity / kWarmUpBatch + (system.capacity % kWarmUpBatch != 0);
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t room = system.capacity - system.activeCount;
        system.activeCount += room < kWarmUpBatch ? room : kWarmUpBatch;
        stepOnce(system);
    }
}

// The warm-up with the program's step.
void warmUp(ParticleSystem &system);

// From now on every step touches node once at its end (the particles' own
// writes notify nothing): a viewer of node redraws once per step. Called after
// the warm-up, which nothing watches.
void notifyAfterEachStep(ParticleSystem &system, SoNode *node);
