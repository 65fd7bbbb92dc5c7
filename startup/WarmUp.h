#pragma once
// Start-up's warm-up: the particles become active a batch at a time, one step
// after each batch, before anything is on screen.

#include "sim/ParticleSystem.h"
#include "startup/Constants.h"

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
