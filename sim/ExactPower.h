#pragma once
// pow(d, 4.0) and pow(d, 2.0) of the pair force without the library call, for
// the distances it takes: d a float in (0, 7]. Both return exactly what
// glibc's pow returns there; a test compares them over every float in that
// range. Any other argument goes to portablePowFour, glibc's pow in portable
// arithmetic, as do the distances near halfway.
//
// The test that tells the fourth powers pow rounds differently apart is
// written once, for a double and lane by lane for vectors of doubles: the
// scalar function here and the step's vector kernels all use it.

#include "sim/Constants.h"
#include "sim/PortablePow.h"
#include "sim/RoundingError.h"

#include <cmath>
#include <cstdint>

// pow(d, 2.0), exact: d * d is exact in double for a float d (24 + 24
// significant bits), and pow returns an exactly representable power exactly.
inline double exactPowTwo(float d) {
    const double x = d;
    return x * x;
}

// Real is a double or a vector of doubles, as in sim/RoundingError.h;
// UnsignedLanes<Real> the unsigned 64-bit integers of the same shape,
// LaneMask<Real> what comparing two Reals gives (a bool; a vector of all-ones
// or zero lanes).
template <class Real>
struct UnsignedLanesOf {
    typedef uint64_t type __attribute__((vector_size(sizeof(Real))));
};
template <>
struct UnsignedLanesOf<double> {
    using type = uint64_t;
};
template <class Real>
using UnsignedLanes = typename UnsignedLanesOf<Real>::type;
template <class Real>
using LaneMask = decltype(Real() < Real());

// s = d * d is exact; q = s * s is then the correctly rounded d^4. pow rounds
// the same way except when d^4 lies almost halfway between two doubles (about
// 0.09% of the floats here, all with a rounding error of at least 0.491 ulp).
// likePow: whether q is pow's, from its exact rounding error e, for q the
// fourth power of a float in (0, 7] (a normal double); false within
// kHalfwayMargin ulp of halfway, where only pow can tell.
template <class Real>
__attribute__((always_inline)) inline void roundsLikePow(const Real &q, const Real &e, LaneMask<Real> &likePow) {
    using Bits = UnsignedLanes<Real>;
    // ulp(q) = 2^(exponent of q - 52): q's exponent bits alone are 2^52 ulp.
    const Real powerOfTwo = __builtin_bit_cast(Real, __builtin_bit_cast(Bits, q) & 0x7FF0000000000000ull);
    const Real magnitude = __builtin_bit_cast(Real, __builtin_bit_cast(Bits, e) & 0x7FFFFFFFFFFFFFFFull);
    likePow = magnitude * 0x1p52 < kHalfwayMargin * powerOfTwo;
}

// pow(d, 4.0) as glibc gives it, misroundings included (not the exact d^4,
// which pow misses near halfway): (d*d)*(d*d) where roundsLikePow holds, else
// portablePowFour, the one call of it for a fourth power in the step.
inline double glibcPowFour(float d) {
    const double x = d;
    if (d > 0.0f && d <= 7.0f) {
        const double s = x * x;
        const double q = s * s;
        double e;
        productError(s, s, q, e);
        bool likePow;
        roundsLikePow(q, e, likePow);
        if (likePow) return q;
    }
    return portablePowFour(d);
}
