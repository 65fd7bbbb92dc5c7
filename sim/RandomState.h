#pragma once
// The generator's state, for tests and benchmarks only: they restore the
// fresh state so that each run sees the stream from its start. The program
// never includes this; its stream starts fresh with the process.

#include <cstdint>

namespace random_detail {
extern uint32_t randomState;
constexpr uint32_t kInitialRandomState = 1u;
}  // namespace random_detail

inline void resetRandomState() { random_detail::randomState = random_detail::kInitialRandomState; }
