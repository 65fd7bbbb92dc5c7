#pragma once
// A float's bit pattern and back: constants given exactly, and results
// compared bit for bit.

#include <cstdint>
#include <cstring>

inline float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint32_t bitsOfFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
