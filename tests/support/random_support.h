#pragma once
// Test support for the process-wide random source: states whose next draws
// are chosen values. (resetRandomState restores the fresh state.)

#include "sim/Random.h"
#include "sim/RandomState.h"

#include <cstdint>

// The state after which the generator's k-th next draw (k = 1..4) is `draw`,
// found by search with the generator itself; the draws before and after it
// are whatever they are. Leaves the generator's state as it found it.
inline uint32_t stateWithDrawAt(int k, int32_t draw) {
    const uint32_t saved = random_detail::randomState;
    for (uint32_t seed = 1;; ++seed) {
        random_detail::randomState = seed;
        int32_t value = -1;
        for (int i = 0; i < k; ++i) value = randomInt();
        if (value == draw) {
            random_detail::randomState = saved;
            return seed;
        }
    }
}
