#pragma once
// Equality bit for bit, as exactness asks: == would take -0 for +0 and find
// a NaN unequal to itself.

#include "sim/FloatBits.h"

#include <Inventor/SbVec3f.h>

inline bool sameBits(float a, float b) { return bitsOfFloat(a) == bitsOfFloat(b); }

inline bool sameBits(double a, double b) { return bitsOfDouble(a) == bitsOfDouble(b); }

inline bool sameBits(const SbVec3f &a, const SbVec3f &b) {
    return sameBits(a[0], b[0]) && sameBits(a[1], b[1]) && sameBits(a[2], b[2]);
}
