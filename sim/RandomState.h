#pragma once
// The generator's state, for tests, benchmarks and the warm-up cache alone:
// tests and benchmarks restore the fresh state so that each run sees the
// stream from its start; the cache keeps the state a warm-up leaves and puts
// it back in place of running the warm-up. Nothing else in the programs
// touches it: their stream starts fresh with the process.

#include <cstdint>

namespace random_detail {
extern uint32_t randomState;
constexpr uint32_t kInitialRandomState = 1u;
}  // namespace random_detail

inline void resetRandomState() { random_detail::randomState = random_detail::kInitialRandomState; }
