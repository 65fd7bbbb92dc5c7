/*
 * A linear congruential generator over one shared state: each randomInt call advances it, and
 * randomUnit and randomRange each take one draw, scaled by kUnitScale in double and rounded to
 * float once.
 */
#include "sim/Random.h"

#include "sim/Constants.h"
#include "sim/RandomState.h"

namespace random_detail {
uint32_t randomState = kInitialRandomState;
}  // namespace random_detail

int32_t randomInt() {
    using random_detail::randomState;
    randomState = randomState * 214013u + 2531011u;   // modulo 2^32
    // Bits 16 to 30 of the state, so draws lie in 0 .. 32767.
    return static_cast<int32_t>((randomState >> 16) & 0x7FFFu);
}

float randomUnit() {
    return static_cast<float>(static_cast<double>(randomInt()) * static_cast<double>(kUnitScale));
}

float randomRange(float a, float b) { return rangeOfDraw(randomInt(), a, b); }

// Maps a given draw without touching the state.
float rangeOfDraw(int32_t draw, float a, float b) {
    return static_cast<float>(static_cast<double>(a) +
                              (static_cast<double>(draw) * (static_cast<double>(b) - static_cast<double>(a))) *
                                  static_cast<double>(kUnitScale));
}
