// The sine and cosine of emission: glibc's bits on every angle a draw can
// give, the same bits everywhere (a pinned digest), the nearest double where
// MPFR says what it is, and the two phases of the nearest double within the
// error bounds sim/PortableTrig.cpp derives of each other.

#include "sim/Emission.h"
#include "sim/ParticleSystem.h"
#include "sim/PortableTrig.h"
#include "startup/Constants.h"
#include "tests/support/bit_digest.h"
#include "tests/support/reference_runtime.h"
#include "tests/support/same_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {


// For every draw 0 .. 32767 in turn: portableSin and portableCos of its
// polar angle, then of its azimuth, into a BitDigest. Taken on x86-64 Linux
// (glibc 2.36, where they equal sin and cos).
constexpr uint64_t kEmissionDigest = 0xf415cde0d26e755aull;

TEST(PortableTrig, EveryEmissionAngleGivesGlibcsBits) {
    const bool compareRuntime = runtimeIsTheReference();
    RecordProperty("compared_with_the_c_runtime", compareRuntime ? "yes" : "no");
    BitDigest digest;
    int differ = 0;
    for (int32_t draw = 0; draw < 32768; ++draw) {
        const double angles[2] = {static_cast<double>(emissionPolarAngle(draw, kGeneratorSpread)), emissionAzimuth(draw)};
        for (double x : angles) {
            const double sine = portableSin(x), cosine = portableCos(x);
            digest.add(sine);
            digest.add(cosine);
            if (!compareRuntime) continue;
            if (!sameBits(sine, std::sin(x)) && differ++ < 5) ADD_FAILURE() << "sin " << std::hexfloat << x;
            if (!sameBits(cosine, std::cos(x)) && differ++ < 5) ADD_FAILURE() << "cos " << std::hexfloat << x;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(digest.value(), kEmissionDigest) << std::hex << "digest 0x" << digest.value();
}

// Correctly rounded values from MPFR, at the hard places: near multiples of
// pi/2 (where the reduction cancels), either side of the quick phase's range
// and of the reduction's change of method at 2^19, huge angles (the nearest
// double to a multiple of pi/2 of all, 2^-61 from it, among them), tiny ones.
TEST(PortableTrig, NearestDoubleWhereMpfrKnowsIt) {
    struct Case {
        double x, sine, cosine;
    };
    const Case cases[] = {
        {0x1p-30, 0x1p-30, 0x1p+0},
        {0x1p-27, 0x1p-27, 0x1p+0},
        {-0x1p-20, -0x1.ffffffffffaabp-21, 0x1.ffffffffffp-1},
        {0x1p-1, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
        {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},   // pi/4
        {0x1p+0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
        {0x1.921fb54442d18p+0, 0x1p+0, 0x1.1a62633145c07p-54},                // pi/2
        {-0x1.4p+1, -0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1},
        {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1p+0},               // pi
        {0x1.94fffffffffffp+2, 0x1.7005a5b353e5p-5, 0x1.ff7baad6e3743p-1},
        {0x1.95p+2, 0x1.7005a5b353edp-5, 0x1.ff7baad6e3743p-1},
        {-0x1.e240c9fbe76c9p+16, 0x1.ff50e60ab53f9p-1, 0x1.a74d27c41b22ap-5},
        {0x1.fffffffffffffp+18, 0x1.57481ec7171cap-3, 0x1.f8c1986cbbf43p-1},
        {0x1p+19, 0x1.57481ec90fde3p-3, 0x1.f8c1986ca67fap-1},
        {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},   // 1e22
        {0x1.6ac5b262ca1ffp+849, 0x1p+0, -0x1.14ae72e6ba22fp-61},
        {0x1.7e43c8800759cp+996, -0x1.a2c16b010e385p-1, -0x1.2699022adc4c1p-1},
        {0x1p+1023, 0x1.205248cbdb76p-1, -0x1.a719f26c232bfp-1},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(sameBits(portable_trig::nearestSin(c.x), c.sine)) << std::hexfloat << c.x;
        EXPECT_TRUE(sameBits(portable_trig::nearestCos(c.x), c.cosine)) << std::hexfloat << c.x;
        // Sine odd, cosine even, to the bit.
        EXPECT_TRUE(sameBits(portable_trig::nearestSin(-c.x), -c.sine)) << std::hexfloat << c.x;
        EXPECT_TRUE(sameBits(portable_trig::nearestCos(-c.x), c.cosine)) << std::hexfloat << c.x;
    }
}

// The quick phase (a table and short series) and the careful one (a
// reduction by pi/2 and long series) share no constant: where both run, they
// must agree within the sum of their bounds, the quick one's own and 2^-82.8
// relative for the careful one. A wrong entry of either's tables or
// coefficients shows here. On every emission angle, and on the doubles
// around each multiple of pi/2 of the quick range, where its sums cancel.
TEST(PortableTrig, QuickAndCarefulPhasesAgreeWithinTheirBounds) {
    const double carefulBound = std::exp2(-82.8);
    int outside = 0;
    auto check = [&](double x) {
        if (std::fabs(x) < 0x1p-27) return;   // neither phase runs there
        using portable_trig::Unrounded;
        const Unrounded pairs[2][2] = {{portable_trig::quickSin(x), portable_trig::carefulSin(x)},
                                       {portable_trig::quickCos(x), portable_trig::carefulCos(x)}};
        for (const auto &pair : pairs) {
            const Unrounded &quick = pair[0], &careful = pair[1];
            // quick.hi - careful.hi is exact (the two are close); the rest's
            // roundings are far below the bounds.
            const double apart = (quick.hi - careful.hi) + (quick.lo - careful.lo);
            if (!(std::fabs(apart) <= quick.bound + carefulBound * std::fabs(careful.hi)) && outside++ < 5)
                ADD_FAILURE() << (&pair == &pairs[0] ? "sin " : "cos ") << std::hexfloat << x << ": apart by "
                              << apart << ", bound " << quick.bound;
        }
    };
    for (int32_t draw = 0; draw < 32768; ++draw) {
        check(static_cast<double>(emissionPolarAngle(draw, kGeneratorSpread)));
        check(emissionAzimuth(draw));
    }
    // The doubles nearest pi/2, pi, 3 pi/2 and 2 pi, and 512 either side.
    for (double near : {0x1.921fb54442d18p+0, 0x1.921fb54442d18p+1, 0x1.2d97c7f3321d2p+2, 0x1.921fb54442d18p+2}) {
        double below = near, above = near;
        for (int k = 0; k <= 512; ++k) {
            check(below);
            check(-above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, INFINITY);
        }
    }
    EXPECT_EQ(outside, 0);
}

TEST(PortableTrig, ZerosInfinitiesAndNaNs) {
    EXPECT_TRUE(sameBits(portableSin(0.0), 0.0));
    EXPECT_TRUE(sameBits(portableSin(-0.0), -0.0));
    EXPECT_TRUE(sameBits(portableCos(0.0), 1.0));
    EXPECT_TRUE(sameBits(portableCos(-0.0), 1.0));
    for (double x : {INFINITY, -INFINITY, NAN}) {
        EXPECT_TRUE(std::isnan(portableSin(x))) << x;
        EXPECT_TRUE(std::isnan(portableCos(x))) << x;
    }
}

}  // namespace
