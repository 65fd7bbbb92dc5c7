#include "startup/WarmUp.h"

int32_t warmUpPasses(int32_t capacity) {
    if (capacity <= 0) return 0;
    return capacity / kWarmUpBatch + (capacity % kWarmUpBatch != 0);
}

int64_t warmUpWork(int32_t capacity) {
    // Full passes activate kWarmUpBatch more each: batch * (1 + 2 + ... + full);
    // a partial last pass steps all capacity particles.
    if (capacity <= 0) return 0;
    const int64_t full = capacity / kWarmUpBatch;
    int64_t work = kWarmUpBatch * full * (full + 1) / 2;
    if (capacity % kWarmUpBatch != 0) work += capacity;
    return work;
}

bool warmUp(ParticleSystem &system, const WarmUpObserver *observer) {
    return warmUpWith(system, [](ParticleSystem &s) { s.step(); }, observer);
}
