#include "sim/WarmUp.h"

#include "sim/Constants.h"
#include "sim/ParticleSystem.h"

void warmUp(ParticleSystem &system) {
    const int32_t passes = system.capacity / kWarmUpBatch + (system.capacity % kWarmUpBatch != 0);
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t room = system.capacity - system.activeCount;
        system.activeCount += room < kWarmUpBatch ? room : kWarmUpBatch;
        system.step();
    }
}

void notifyAfterEachStep(ParticleSystem &system, SoNode *node) { system.notifyNode = node; }
