/*
 * Checks the fire's start-up. It covers where generators are registered and placed in the scene,
 * which generator emits each particle, how warm-up activates particles in passes, and the scene
 * nodes built for each particle. It also checks the memory estimate, its refusal of impossible
 * capacities, and that a run repeats bit for bit. Each test resets the random state first, because
 * emission draws from the process-wide random source and the expected positions and digests depend
 * on its stream. Most tests build a fire with startHeadlessFire and release it with releaseFire.
 * The layout test assembles one by hand from createRoot, createParticleSystem, createGenerators,
 * createParticleScene and emitAllParticles, so it can inspect the state between them.
 */
#include "generator/Generator.h"
#include "grid/SpatialHashGrid.h"
#include "sim/FloatBits.h"
#include "tests/support/random_support.h"
#include "sim/ParticleSystem.h"
#include "sim/Step.h"
#include "startup/Startup.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// SoDB::init runs once for the suite, before any test creates scene nodes. SetUp resets the random
// state so every test starts from the same stream.
class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override { resetRandomState(); }
};

TEST_F(StartupTest, GeneratorLayoutAndFirstEmitters) {
    struct Case {
        int32_t generators;
        std::vector<float> registeredX;   // generators[], in registration order
        std::vector<float> firstEmitterX; // generator of particles 0, 1, 2, ...
    };
    // With 3 generators registered at x = -20, 20, 0, particles 0 to 5 come from x = 20, 0, -20,
    // 20, 0, -20. Emission starts at the second registered generator and cycles through them in
    // order, so after 300 particles nextGenerator is 300 mod 3 = 0.
    const Case cases[] = {
        {1, {0}, {0, 0, 0}},
        {2, {20, 0}, {0, 20, 0, 20}},
        {3, {-20, 20, 0}, {20, 0, -20, 20, 0, -20}},
    };
    for (const Case &c : cases) {
        resetRandomState();
        Fire fire{};
        SoSeparator *root = fire.root = createRoot();
        ParticleSystem *system = fire.system = createParticleSystem(300);
        ASSERT_NE(system, nullptr);
        // Whatever the count, the steered generator returned is the last one registered and sits
        // at x = 0. Generator g is root child 1 + g, after the first child.
        Generator *steered = createGenerators(c.generators, root, *system);
        ASSERT_EQ(system->generatorCount, c.generators);
        EXPECT_EQ(steered, system->generators[c.generators - 1]);
        EXPECT_EQ(steered->getX(), 0.0f);
        for (int32_t g = 0; g < c.generators; ++g) {
            EXPECT_EQ(system->generators[g]->getX(), c.registeredX[g]);
            EXPECT_EQ(root->getChild(1 + g), static_cast<SoNode *>(system->generators[g]->separator));
        }
        const ParticleScene group = createParticleScene(root);
        emitAllParticles(*system, group);
        for (std::size_t i = 0; i < c.firstEmitterX.size(); ++i) {
            const SbVec3f &p = system->particles[i].position;
            // Each particle is emitted 4.5 units from its generator's centre, so the distance to
            // the expected x shows which generator emitted it.
            EXPECT_NEAR((p - SbVec3f(c.firstEmitterX[i], 0, 0)).length(), 4.5f, 1e-4f)
                << c.generators << " generators, particle " << i;
        }
        EXPECT_EQ(system->nextGenerator, 300 % c.generators);
        // Emission places the particles but activates none of them; warmUp does the activating.
        EXPECT_EQ(system->activeCount, 0);
        releaseFire(fire);
    }
}

TEST_F(StartupTest, WarmUpActivatesEveryParticleAndNeverPassesCapacity) {
    // 305 and 999 leave a partial last warm-up pass, which must stop at capacity.
    for (int32_t n : {300, 305, 400, 999}) {
        resetRandomState();
        Fire fire = startHeadlessFire(1, n, FireStage::beforeWarmUp);
        ParticleSystem *system = fire.system;
        ASSERT_NE(system, nullptr);
        warmUp(*system);
        EXPECT_EQ(system->activeCount, n);
        const Particle &last = system->particles[n - 1];   // stepped by the last pass
        // The last particle's transform matches its position, so warmUp stepped it and updated its
        // scene node.
        EXPECT_EQ(last.transform->translation.getValue(), last.position) << n;
        EXPECT_NE(last.position, SbVec3f(0, 0, 0));
        releaseFire(fire);
    }
}

TEST_F(StartupTest, WarmUpPassCountFollowsCapacity) {
    // A particle activated in the last pass has been stepped exactly once.
    for (auto [n, lastPassStart] : {std::pair<int32_t, int32_t>{300, 290}, {305, 300}, {400, 390}}) {
        resetRandomState();
        Fire fire = startHeadlessFire(1, n, FireStage::beforeWarmUp);
        ParticleSystem *system = fire.system;
        std::vector<float> emitted;
        for (int32_t i = 0; i < n; ++i) emitted.push_back(system->particles[i].lifetime);
        warmUp(*system);
        for (int32_t i = lastPassStart; i < n; ++i)
            EXPECT_EQ(system->particles[i].lifetime, emitted[i] - 0.5f) << n << " " << i;
        EXPECT_EQ(system->particles[lastPassStart - 1].lifetime, emitted[lastPassStart - 1] - 1.0f);
        releaseFire(fire);
    }
}

TEST_F(StartupTest, SceneNodesOfEveryParticle) {
    Fire fire = startHeadlessFire(2, 310);
    ASSERT_NE(fire.system, nullptr);
    SoSeparator *group = fire.particleScene.particleGroup;
    EXPECT_EQ(fire.root->getNumChildren(), 2 + 2);   // hints, 2 generators, particleGroup
    EXPECT_EQ(fire.root->getChild(3), static_cast<SoNode *>(group));
    // particleGroup holds two leading children before the particles' separators, so particle i is
    // child 2 + i.
    ASSERT_EQ(group->getNumChildren(), 310 + 2);
    for (int32_t i = 0; i < 310; ++i) {
        const Particle &p = fire.system->particles[i];
        EXPECT_EQ(group->getChild(2 + i), static_cast<SoNode *>(p.separator));
        ASSERT_EQ(p.separator->getNumChildren(), 2);
        EXPECT_EQ(p.separator->getChild(0), static_cast<SoNode *>(p.transform));
        // All particles share the one sphere node; each separator adds only its own transform.
        EXPECT_EQ(p.separator->getChild(1), static_cast<SoNode *>(fire.particleScene.particleSphere));
        EXPECT_EQ(p.transform->translation.getValue(), p.position);
    }
    releaseFire(fire);
}

TEST_F(StartupTest, MemoryEstimateNeverOverflowsAndRefusesTheImpossible) {
    EXPECT_EQ(fireMemoryBytes(0), 0u);
    // The estimate covers more than the particle array alone. At INT32_MAX it still exceeds the
    // array's size computed in 64 bits, so its arithmetic does not wrap.
    EXPECT_GT(fireMemoryBytes(400), 400u * sizeof(Particle));
    EXPECT_GT(fireMemoryBytes(2147483647), 2147483647ull * sizeof(Particle));
    EXPECT_EQ(createParticleSystem(2147483647), nullptr);   // hundreds of GiB
}

// Hashes the eleven physical fields of every particle, FNV-1a style, taking each float's 32-bit
// pattern as one word. It therefore tells -0 from +0 and catches any last-bit change. Scene nodes
// and generators are left out.
uint64_t digest(const ParticleSystem &system) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < system.capacity; ++i) {
        const Particle &p = system.particles[i];
        const float fields[] = {p.position[0], p.position[1], p.position[2], p.velocity[0],
                                p.velocity[1], p.velocity[2], p.force[0],    p.force[1],
                                p.force[2],    p.mass,        p.lifetime};
        for (float f : fields) h = (h ^ bitsOfFloat(f)) * 1099511628211ull;
    }
    return h;
}

// Two runs from the same reset random state and the same 200 steps must give the same digest. Any
// difference means the result depends on something besides start-up and the random stream.
TEST_F(StartupTest, SameStartUpAndStepsGiveIdenticalParticles) {
    uint64_t runs[2];
    for (uint64_t &run : runs) {
        resetRandomState();
        Fire fire = startHeadlessFire(3, 600);
        ASSERT_NE(fire.system, nullptr);
        for (int s = 0; s < 200; ++s) fire.system->step();
        run = digest(*fire.system);
        for (int32_t i = 0; i < fire.system->capacity; ++i) {
            const Particle &p = fire.system->particles[i];
            ASSERT_TRUE(std::isfinite(p.position[0]) && std::isfinite(p.position[1]) &&
                        std::isfinite(p.position[2]));
        }
        releaseFire(fire);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace

namespace {

// A known result of a fixed run, pinned: any change to the arithmetic, the
// order of the steps or the random stream shows here. Recompute only for a
// deliberate change of behaviour, never to make a faster step pass.
TEST_F(StartupTest, KnownResultOfAFixedRun) {
    struct Case {
        int32_t generators, particles, steps;
        uint64_t digest;
    };
    // The zero-step case pins the state startHeadlessFire leaves. The other cases add steps
    // through onTimer, as the timer drives them.
    const Case cases[] = {
        {1, 400, 0, 0x6c456d6cc3c88352ull},
        {1, 400, 100, 0xe452dc118581d0beull},
        {3, 1000, 50, 0x2fdbcee5a7887188ull},
    };
    for (const Case &c : cases) {
        resetRandomState();
        Fire fire = startHeadlessFire(c.generators, c.particles);
        ASSERT_NE(fire.system, nullptr);
        for (int32_t s = 0; s < c.steps; ++s) onTimer(fire.system, nullptr);
        // On a mismatch, the message prints the actual digest in hex, ready to put in the table
        // after a deliberate change.
        EXPECT_EQ(digest(*fire.system), c.digest)
            << c.generators << " " << c.particles << " " << c.steps << std::hex << " 0x"
            << digest(*fire.system);
        releaseFire(fire);
    }
}

}  // namespace
