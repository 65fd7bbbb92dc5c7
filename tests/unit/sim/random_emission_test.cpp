// The random source and emission: the stream from the fresh state, the
// scales, the ends of randomRange and randomUnit, the bits of the first
// emission, each draw's extremes, and re-emission from the generators in
// turn and around a moved one.

#include "generator/Generator.h"
#include "tests/support/random_support.h"
#include "sim/Constants.h"
#include "sim/Emission.h"
#include "sim/ParticleSystem.h"
#include "sim/PortableTrig.h"
#include "sim/Random.h"
#include "sim/Rotation.h"
#include "sim/FloatBits.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The scales are pinned by bit pattern. kUnitScale is exactly 32769 * 2^-30, so the top draw gives
// 32767 * 32769 * 2^-30 = (2^30 - 1) * 2^-30 = 1 - 2^-30, just under 1. kLifetimeScale is twice
// that.
TEST(RandomScales, AreTheStoredSinglePrecisionValues) {
    EXPECT_EQ(bitsOfFloat(kUnitScale), 0x38000100u);
    EXPECT_EQ(static_cast<double>(kUnitScale), 32769.0 * std::ldexp(1.0, -30));
    EXPECT_EQ(bitsOfFloat(kAzimuthScale), 0x39490FE8u);
    EXPECT_EQ(bitsOfFloat(kLifetimeScale), 0x38800100u);
    EXPECT_EQ(kLifetimeScale, 2.0f * kUnitScale);
}

class RandomTest : public ::testing::Test {
protected:
    // Each test starts from the fresh state, so the first draw is 41 and later draws can be
    // counted by what comes next.
    void SetUp() override { resetRandomState(); }
};

TEST_F(RandomTest, SequenceFromTheFreshState) {
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t value : expected) EXPECT_EQ(randomInt(), value);
}

TEST_F(RandomTest, DrawsStayInFifteenBits) {
    for (int i = 0; i < 100000; ++i) {
        const int32_t r = randomInt();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

// stateWithDrawAt(1, d) is used so that the next draw is d. Draw 0 gives a exactly, and draw 32767
// gives a + (b - a)(1 - 2^-30), which rounds to b in float. When a == b the result is a whatever
// the draw.
TEST_F(RandomTest, ExtremeDrawsGiveTheEndsOfTheRange) {
    struct Case {
        int32_t draw;
        float a, b, range, unit;
    };
    const Case cases[] = {
        {0, -2.5f, 2.5f, -2.5f, 0.0f},
        {32767, -2.5f, 2.5f, 2.5f, 1.0f},   // falls short of b by (b-a)*2^-30, rounds to b
        {0, 0.5f, 1.0f, 0.5f, 0.0f},
        {32767, 0.5f, 1.0f, 1.0f, 1.0f},
        {32767, 3.0f, 3.0f, 3.0f, 1.0f},
    };
    for (const Case &c : cases) {
        random_detail::randomState = stateWithDrawAt(1, c.draw);
        EXPECT_EQ(randomRange(c.a, c.b), c.range) << c.draw << " " << c.a << " " << c.b;
        random_detail::randomState = stateWithDrawAt(1, c.draw);
        EXPECT_EQ(randomUnit(), c.unit);
    }
    // randomRange's order: a + (draw * (b - a)) * scale, in double.
    random_detail::randomState = stateWithDrawAt(1, 12345);
    // Traced: 12345 * 9.0 * kUnitScale is about 3.3908, so the result is near 2.1408. The check is
    // exact, so summing in float or in another order would show.
    const float expected =
        static_cast<float>(-1.25 + (12345.0 * (7.75 - -1.25)) * static_cast<double>(kUnitScale));
    EXPECT_EQ(randomRange(-1.25f, 7.75f), expected);
}

class EmissionTest : public ::testing::Test {
protected:
    // SoDB must be initialised before any node is made, and once for the suite is enough.
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override { resetRandomState(); }
    // Each generator sits at (x, 0, 0) and points along +Y. Its separator is referenced so the
    // nodes live through the test, and TearDown releases them before the vector deletes the
    // generators.
    Generator *makeGenerator(float x, float spread = 2.5f, float lo = 0.5f, float hi = 1.0f) {
        auto *g = new Generator(x, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, spread, lo, hi);
        g->separator->ref();
        owned.emplace_back(g);
        return g;
    }
    void TearDown() override {
        for (auto &g : owned) g->separator->unref();
    }
    std::vector<std::unique_ptr<Generator>> owned;
};

// An emission takes four draws in order: the polar angle over plus or minus spread, the azimuth,
// the speed over [lo, hi], and the lifetime 8 + draw * kLifetimeScale. Mass is set to 5.
TEST_F(EmissionTest, FirstEmissionOfARun) {
    Generator *g = makeGenerator(0.0f);
    Particle p{};
    emitParticle(p, *g);
    EXPECT_FLOAT_EQ(p.mass, 5.0f);
    // Draws 41, 18467, 6334, 26500.
    const float theta = static_cast<float>(-2.5 + (41.0 * 5.0) * static_cast<double>(kUnitScale));
    // theta = -2.5 + 41 * 5 * 32769 * 2^-30 = -2.5 + 0.006256 = -2.4937437.
    EXPECT_FLOAT_EQ(theta, -2.4937437f);
    const float speed = static_cast<float>(0.5 + (6334.0 * 0.5) * static_cast<double>(kUnitScale));
    EXPECT_FLOAT_EQ(speed, 0.5966521f);
    // The lifetime is checked bit for bit: 8 + 26500 * 2 * 32769 * 2^-30 = 8 + 1.61748.
    EXPECT_EQ(p.lifetime, static_cast<float>(8.0 + 26500.0 * static_cast<double>(kLifetimeScale)));
    EXPECT_FLOAT_EQ(p.lifetime, 9.617481f);
    EXPECT_NEAR(p.velocity.length(), speed, 1e-6f);
    // 4.5 from the centre, at |theta| from the +Y axis.
    EXPECT_NEAR(p.position.length(), 4.5f, 1e-5f);
    // The local z axis of the direction is turned onto world +Y, so the position's angle from +Y
    // is |theta|, read back as acos(y / 4.5).
    EXPECT_NEAR(std::acos(p.position[1] / p.position.length()), 2.4937437f, 1e-5f);
    EXPECT_EQ(randomInt(), 19169);   // exactly four draws were taken
}

TEST_F(EmissionTest, FirstEmissionBitsArePinned) {
    // The whole record of the first emission, as this machine computes it.
    Generator *g = makeGenerator(0.0f);
    Particle p{};
    emitParticle(p, *g);
    // The direction is rebuilt with portableSin and portableCos in double, rounded to float per
    // component, then rotated. The position is 4.5 * d taken in double and rounded, and the
    // velocity is d times the float speed, so both must match to the bit.
    const float theta = -2.4937437f;
    const double phi = 18467.0 * static_cast<double>(kAzimuthScale);
    SbVec3f d(static_cast<float>(portableSin(static_cast<double>(theta)) * portableCos(phi)),
              static_cast<float>(portableSin(static_cast<double>(theta)) * portableSin(phi)),
              static_cast<float>(portableCos(static_cast<double>(theta))));
    rotateVector(g->orientation, d);
    EXPECT_EQ(p.position[0], static_cast<float>(4.5 * d[0]));
    EXPECT_EQ(p.position[1], static_cast<float>(4.5 * d[1]));
    EXPECT_EQ(p.position[2], static_cast<float>(4.5 * d[2]));
    EXPECT_EQ(p.velocity[0], d[0] * 0.5966521f);
    EXPECT_EQ(p.velocity[1], d[1] * 0.5966521f);
    EXPECT_EQ(p.velocity[2], d[2] * 0.5966521f);
}

TEST_F(EmissionTest, ExtremeDrawsAtEachPosition) {
    Generator *g = makeGenerator(0.0f);
    // First draw: the polar angle at -spread or +spread.
    for (int32_t draw : {0, 32767}) {
        // Draw 0 puts theta at -2.5 and draw 32767 puts it just short of 2.5. Either way the angle
        // from +Y is 2.5.
        random_detail::randomState = stateWithDrawAt(1, draw);
        Particle p{};
        emitParticle(p, *g);
        EXPECT_NEAR(std::acos(p.position[1] / 4.5f), 2.5f, 1e-5f);
    }
    // Second draw 0: azimuth 0 keeps d in the local x-z plane, which the
    // quarter turn about -X takes onto the world x-y plane.
    random_detail::randomState = stateWithDrawAt(2, 0);
    {
        Particle p{};
        emitParticle(p, *g);
        EXPECT_NEAR(p.position[2], 0.0f, 1e-6f);
    }
    // Third draw: the speed at minSpeed or maxSpeed.
    for (auto [draw, speed] : {std::pair<int32_t, float>{0, 0.5f}, {32767, 1.0f}}) {
        random_detail::randomState = stateWithDrawAt(3, draw);
        Particle p{};
        emitParticle(p, *g);
        EXPECT_NEAR(p.velocity.length(), speed, 1e-6f);
    }
    // Fourth draw: the lifetime at 8.0 or, after rounding, 10.0.
    for (auto [draw, lifetime] : {std::pair<int32_t, float>{0, 8.0f}, {32767, 10.0f}}) {
        random_detail::randomState = stateWithDrawAt(4, draw);
        Particle p{};
        emitParticle(p, *g);
        // 32767 * kLifetimeScale is 2 - 2^-29, so 8 plus that rounds to 10.0f.
        EXPECT_EQ(p.lifetime, lifetime);
    }
}

// With spread 0, theta is always 0, so the direction is local +Z turned onto +Y. That gives
// position (10, 4.5, 0) and velocity (0, 0.75, 0). lo == hi fixes the speed, yet each emission
// still takes its four draws.
TEST_F(EmissionTest, NoSpreadLeavesAlongTheDirectionAndStillDrawsFour) {
    Generator *g = makeGenerator(10.0f, 0.0f, 0.75f, 0.75f);
    for (int k = 0; k < 5; ++k) {
        Particle p{};
        emitParticle(p, *g);
        EXPECT_NEAR(p.position[0], 10.0f, 1e-6f);
        EXPECT_NEAR(p.position[1], 4.5f, 1e-6f);
        EXPECT_NEAR(p.position[2], 0.0f, 1e-6f);
        EXPECT_NEAR(p.velocity[1], 0.75f, 1e-6f);
        EXPECT_NEAR(p.velocity.length(), 0.75f, 1e-6f);
    }
    // Replaying 20 draws from the fresh state and comparing the next one counts how many draws the
    // five emissions used.
    const int32_t next = randomInt();
    resetRandomState();
    for (int k = 0; k < 20; ++k) randomInt();
    EXPECT_EQ(next, randomInt());   // 5 emissions took exactly 20 draws
}

// emitParticle rewrites mass, position, velocity and lifetime but leaves force and the node
// pointers as they were. The pointers are only compared here.
TEST_F(EmissionTest, EmissionKeepsForceAndNodes) {
    Generator *g = makeGenerator(0.0f);
    Particle p{};
    p.force.setValue(1.0f, -2.0f, 3.0f);
    p.separator = reinterpret_cast<SoSeparator *>(0x10);
    p.transform = reinterpret_cast<SoTransform *>(0x20);
    emitParticle(p, *g);
    EXPECT_EQ(p.force, SbVec3f(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(p.separator, reinterpret_cast<SoSeparator *>(0x10));
    EXPECT_EQ(p.transform, reinterpret_cast<SoTransform *>(0x20));
}

TEST_F(EmissionTest, RespawnTakesTheGeneratorsInTurn) {
    struct Case {
        int generators;
        std::vector<float> usedX;   // generator x of emissions 1, 2, 3, ...
    };
    // Registered as start-up registers them: the origin last.
    const Case cases[] = {
        {1, {0, 0, 0, 0}},
        {2, {0, 20, 0, 20, 0}},
        {3, {20, 0, -20, 20, 0, -20, 20}},
    };
    // respawn moves nextGenerator one slot on, modulo generatorCount, before emitting. With
    // generators {-20, 20, 0} the first emission comes from slot 1 (x = 20), then slot 2 (0), then
    // slot 0 (-20), then slot 1 again.
    for (const Case &c : cases) {
        ParticleSystem system(300, 0.5f);
        if (c.generators == 3) system.addGenerator(makeGenerator(-20.0f, 0.0f));
        if (c.generators >= 2) system.addGenerator(makeGenerator(20.0f, 0.0f));
        system.addGenerator(makeGenerator(0.0f, 0.0f));
        for (float x : c.usedX) {
            Particle p{};
            system.respawn(p);
            EXPECT_NEAR(p.position[0], x, 1e-5f) << c.generators << " generators";
            EXPECT_GE(system.nextGenerator, 0);
            EXPECT_LT(system.nextGenerator, c.generators);
        }
    }
}

// Emission follows the generator's current position: with spread 0 the particle lands at (100000,
// -5 + 4.5, 7). Floats near 100000 are 2^-7 apart, hence the looser x tolerance.
TEST_F(EmissionTest, MovedGeneratorEmitsAroundItsNewPlace) {
    Generator *g = makeGenerator(0.0f, 0.0f);
    g->setPosition(100000.0f, -5.0f, 7.0f);
    Particle p{};
    emitParticle(p, *g);
    EXPECT_NEAR(p.position[0], 100000.0f, 0.01f);
    EXPECT_NEAR(p.position[1], -0.5f, 1e-5f);
    EXPECT_NEAR(p.position[2], 7.0f, 1e-5f);
}

}  // namespace
