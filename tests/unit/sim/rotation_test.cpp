// The emission's rotation: bit for bit the toolkit's SbRotation::multVec where
// the toolkit computes it in plain float operations (x86-64), and pinned bits
// for the generator's quarter turn that every machine must reproduce.

#include "generator/Generator.h"
#include "sim/Rotation.h"
#include "sim/FloatBits.h"
#include "tests/support/same_bits.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A fixed stream of 32-bit values for the test's own vectors.
struct Stream {
    uint64_t state = 0x9E3779B97F4A7C15u;
    uint32_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint32_t>(state >> 32);
    }
    double unit() { return next() * (1.0 / 4294967296.0); }
    // Any sign, magnitude 2^-40 .. 2^40, any mantissa.
    float wide() {
        const uint32_t exponent = 127 - 40 + next() % 81;
        return floatFromBits((next() & 0x80000000u) | (exponent << 23) | (next() & 0x007FFFFFu));
    }
};

// Unit directions built as emission builds them, arbitrary finite vectors,
// and the vectors where rounding and signs of zero are easiest to get wrong.
std::vector<SbVec3f> testVectors() {
    std::vector<SbVec3f> vectors = {
        {0.0f, 0.0f, 0.0f},   {-0.0f, 0.0f, -0.0f}, {0.0f, 0.0f, 1.0f},       {0.0f, 0.0f, -1.0f},
        {1.0f, 0.0f, 0.0f},   {0.0f, 1.0f, 0.0f},   {1e-40f, -1e-40f, 1e-40f}, {1e30f, -3e29f, 7e28f},
        {1.0f, 1.0f, 1.0f},   {-0.5f, 0.25f, 4.5f},
    };
    Stream stream;
    for (int i = 0; i < 100000; ++i) {
        const float theta = static_cast<float>((stream.unit() * 2.0 - 1.0) * M_PI);
        const double phi = stream.unit() * 6.283;
        const double sinTheta = std::sin(static_cast<double>(theta));
        vectors.emplace_back(static_cast<float>(sinTheta * std::cos(phi)),
                             static_cast<float>(sinTheta * std::sin(phi)),
                             static_cast<float>(std::cos(static_cast<double>(theta))));
    }
    for (int i = 0; i < 100000; ++i) vectors.emplace_back(stream.wide(), stream.wide(), stream.wide());
    return vectors;
}

std::vector<SbRotation> testRotations() {
    const SbVec3f plusZ(0.0f, 0.0f, 1.0f);
    std::vector<SbRotation> rotations;
    const SbVec3f targets[] = {{0, 1, 0}, {1, 0, 0}, {0, 3, 4}, {-1, -1, 0.5f}, {1e-3f, 1, -2},
                               {0, 0, 1}, {0, 0, -1}};
    for (const SbVec3f &to : targets) rotations.emplace_back(plusZ, to);
    rotations.emplace_back(SbVec3f(1, 2, 3), 0.7f);
    rotations.emplace_back(SbVec3f(0, 1, 0), 3.0f);
    rotations.emplace_back(0.1f, 0.2f, 0.3f, 0.9f);   // normalised by the toolkit
    return rotations;
}

TEST(Rotation, MatchesTheToolkitsMultVecBitForBit) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "The toolkit's multVec fuses multiply-adds on this architecture, so its bits "
                    "differ from the x86-64 product the fire follows; the pinned cases below hold "
                    "the rotation here.";
#endif
    const std::vector<SbVec3f> vectors = testVectors();
    for (const SbRotation &rotation : testRotations()) {
        const float *q = rotation.getValue();
        int64_t mismatches = 0;
        for (const SbVec3f &v : vectors) {
            SbVec3f expected;
            rotation.multVec(v, expected);
            SbVec3f turned = v;
            rotateVector(rotation, turned);
            if (!sameBits(turned, expected) && mismatches++ == 0) {
                ADD_FAILURE() << "first mismatch for (" << v[0] << ", " << v[1] << ", " << v[2]
                              << "): " << turned[0] << " " << turned[1] << " " << turned[2]
                              << " against " << expected[0] << " " << expected[1] << " " << expected[2];
            }
        }
        EXPECT_EQ(mismatches, 0) << "quaternion " << q[0] << " " << q[1] << " " << q[2] << " " << q[3];
    }
}

// The generator's orientation for the direction every generator of the
// program has, +Y, and what it makes of the run's first and third emission
// directions; bits taken from the toolkit's multVec on x86-64. A fused
// multiply-add changes the last bits of both outputs.
TEST(Rotation, QuarterTurnOfTheProgramsGeneratorIsPinned) {
    SoDB::init();
    Generator generator(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2.5f, 0.5f, 1.0f);
    generator.separator->ref();
    const float *q = generator.orientation.getValue();
    EXPECT_EQ(bitsOfFloat(q[0]), 0xBF3504F3u);   // -sqrt(1/2): a quarter turn about -X
    EXPECT_EQ(bitsOfFloat(q[1]), 0x00000000u);
    EXPECT_EQ(bitsOfFloat(q[2]), 0x00000000u);
    EXPECT_EQ(bitsOfFloat(q[3]), 0x3F3504F3u);

    struct Case {
        uint32_t in[3], out[3];
    };
    const Case cases[] = {
        {{0x3F0E543Bu, 0x3E704F4Au, 0xBF4C2157u}, {0x3F0E543Bu, 0xBF4C2158u, 0xBE704F4Cu}},
        {{0xBCAFB607u, 0xBF7FB330u, 0xBD31BA02u}, {0xBCAFB607u, 0xBD31BA10u, 0x3F7FB330u}},
    };
    for (const Case &c : cases) {
        SbVec3f v(floatFromBits(c.in[0]), floatFromBits(c.in[1]), floatFromBits(c.in[2]));
        rotateVector(generator.orientation, v);
        EXPECT_EQ(bitsOfFloat(v[0]), c.out[0]);
        EXPECT_EQ(bitsOfFloat(v[1]), c.out[1]);
        EXPECT_EQ(bitsOfFloat(v[2]), c.out[2]);
    }
    generator.separator->unref();
}

}  // namespace
