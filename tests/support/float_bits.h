#pragma once
// A float's bit pattern and back, for tests that compare results bit for bit.

#include <cstdint>
#include <cstring>

inline uint32_t bitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float floatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
