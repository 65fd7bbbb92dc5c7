#pragma once
// A 64-bit digest of a sequence of doubles (or 64-bit words), the same on
// every machine for the same bits: FNV-1a over the eight bytes of each value,
// least significant first. For pinning results too many to list.

#include "sim/FloatBits.h"

#include <cstdint>

class BitDigest {
public:
    void add(uint64_t word) {
        for (int byte = 0; byte < 8; ++byte) {
            state_ ^= (word >> (8 * byte)) & 0xFFu;
            state_ *= 0x100000001B3ull;   // the FNV prime
        }
    }
    void add(double value) { add(bitsOfDouble(value)); }
    uint64_t value() const { return state_; }

private:
    uint64_t state_ = 0xCBF29CE484222325ull;   // the FNV offset basis
};
