#pragma once
// The pair law on squared distances, as the step's kernels evaluate it: the
// bits of the law written with the distance, sqrt and pow (the straightforward
// step's), without a square root for the pairs outside the cut-off.

#include "sim/Constants.h"
#include "sim/ExactPower.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>

// sqrt(d2) < 7.0 holds exactly when d2 < 49.0: sqrt is correctly rounded and
// monotonic, and the largest double below 49 has a root that rounds below 7
// (a test checks the doubles on both sides). d2 = 0 (two particles at one
// place, no direction between them) is skipped; a d2 that is not a number
// fails the test.
constexpr double kPairCutoffSquared = kPairCutoff * kPairCutoff;
inline bool isPairInside(double d2) { return (d2 < kPairCutoffSquared) & (d2 > 0.0); }

// k = 10 / pow(d, 4) - 2.5 / pow(d, 2), d the distance sqrt(d2) rounded to float.
inline double pairFactor(double d2) {
    const float d = static_cast<float>(std::sqrt(d2));
    return kRepulsion / glibcPowFour(d) - kAttraction / exactPowTwo(d);
}

// pairFactor of d2[0 .. n-1] into k[0 .. n-1] for the baseline kernels: two
// at a time where the compiler targets SSE2 (x86-64), else one at a time: the
// same correctly rounded operations, so the same bits.
// Requires every d2 to pass isPairInside. Inline: the step calls it for every
// few pairs.
__attribute__((always_inline)) inline void pairFactorsBaseline(const double *d2, double *k, int32_t n) {
    int32_t m = 0;
#if defined(__SSE2__)
    // glibcPowFour's steps, lane by lane.
    const __m128d repulsion = _mm_set1_pd(kRepulsion);
    const __m128d attraction = _mm_set1_pd(kAttraction);
    for (; m + 2 <= n; m += 2) {
        const __m128d d = _mm_sqrt_pd(_mm_loadu_pd(d2 + m));
        const __m128d x = _mm_cvtps_pd(_mm_cvtpd_ps(d));   // rounded to float
        const __m128d s = _mm_mul_pd(x, x);
        const __m128d q = _mm_mul_pd(s, s);
        __m128d e;
        productError(s, s, q, e);
        decltype(q < e) likePow;   // LaneMask of q's type
        roundsLikePow(q, e, likePow);
        _mm_storeu_pd(k + m, _mm_sub_pd(_mm_div_pd(repulsion, q), _mm_div_pd(attraction, s)));
        // A lane near halfway: pairFactor decides, asking pow as glibcPowFour does.
        const int lanes = _mm_movemask_pd(__builtin_bit_cast(__m128d, likePow));
        if ((lanes & 1) == 0) k[m] = pairFactor(d2[m]);
        if ((lanes & 2) == 0) k[m + 1] = pairFactor(d2[m + 1]);
    }
#endif
    for (; m < n; ++m) k[m] = pairFactor(d2[m]);
}
