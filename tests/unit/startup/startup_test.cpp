// The start-up both programs share: the generator layout and the first
// emitters, the warm-up (its passes, its work, an observer that watches or
// stops it, a hook that replaces it), the particles' scene nodes, the memory
// estimate, a pinned result of a fixed run, and the progress meter.

#include "generator/Generator.h"
#include "grid/SpatialHashGrid.h"
#include "sim/FloatBits.h"
#include "tests/support/random_support.h"
#include "sim/ParticleSystem.h"
#include "sim/Step.h"
#include "startup/ProgressMeter.h"
#include "startup/Startup.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Checks the start-up of a fire through its public calls. createRoot, createParticleSystem,
// createGenerators and createParticleScene build the pieces one by one, and a test then emits into
// them; startHeadlessFire and startFire run the whole chain up to a chosen FireStage. warmUp is
// checked for its passes, its work and its reports to an observer that can stop it, and for being
// replaced by a hook. Fixture tests reset the shared random stream first, because emission and
// warm-up both draw from it. A digest of every particle's float bits compares runs exactly, and
// tables check the progress meter's decision and its step rounding.
class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
    // Each test starts from the same random stream, so the emitted particles and the pinned
    // digests can be reproduced.
    void SetUp() override { resetRandomState(); }
};

// Checks one, two and three generators: their x in registration order, that the last one
// registered is returned as the steered one at x = 0, and that each generator's separator follows
// the root's first child.
TEST_F(StartupTest, GeneratorLayoutAndFirstEmitters) {
    struct Case {
        int32_t generators;
        std::vector<float> registeredX;   // generators[], in registration order
        std::vector<float> firstEmitterX; // generator of particles 0, 1, 2, ...
    };
    // With three generators they register at x = -20, 20 and 0, and emission goes round them as
    // 20, 0, -20: particle i comes from the generator the case lists at position i.
    const Case cases[] = {
        {1, {0}, {0, 0, 0}},
        {2, {20, 0}, {0, 20, 0, 20}},
        {3, {-20, 20, 0}, {20, 0, -20, 20, 0, -20}},
    };
    for (const Case &c : cases) {
        resetRandomState();
        // The fire is built piece by piece rather than by startHeadlessFire, so the generators'
        // children can be checked before the particle scene is added to root.
        Fire fire{};
        SoSeparator *root = fire.root = createRoot();
        ParticleSystem *system = fire.system = createParticleSystem(300);
        ASSERT_NE(system, nullptr);
        Generator *steered = createGenerators(c.generators, root, *system);
        ASSERT_EQ(system->generatorCount, c.generators);
        EXPECT_EQ(steered, system->generators[c.generators - 1]);
        EXPECT_EQ(steered->getX(), 0.0f);
        for (int32_t g = 0; g < c.generators; ++g) {
            EXPECT_EQ(system->generators[g]->getX(), c.registeredX[g]);
            // Child 0 of root comes before the generators, so generator g is child 1 + g.
            EXPECT_EQ(root->getChild(1 + g), static_cast<SoNode *>(system->generators[g]->separator));
        }
        const ParticleScene group = createParticleScene(root);
        emitAllParticles(*system, group);
        for (std::size_t i = 0; i < c.firstEmitterX.size(); ++i) {
            const SbVec3f &p = system->particles[i].position;
            // An emitted particle lies 4.5 from its generator's point on the x axis; the 1e-4
            // allows for float rounding.
            EXPECT_NEAR((p - SbVec3f(c.firstEmitterX[i], 0, 0)).length(), 4.5f, 1e-4f)
                << c.generators << " generators, particle " << i;
        }
        // Emission is round-robin over 300 particles, so the next generator is 300 mod count,
        // which is 0 for each of these counts. Emission activates nothing: activeCount stays 0
        // until warm-up.
        EXPECT_EQ(system->nextGenerator, 300 % c.generators);
        EXPECT_EQ(system->activeCount, 0);
        releaseFire(fire);
    }
}

// Uses capacities that are and are not multiples of ten. warmUp must activate every particle, and
// the last one, activated in the final pass, has been stepped, so its transform matches its
// position.
TEST_F(StartupTest, WarmUpActivatesEveryParticleAndNeverPassesCapacity) {
    for (int32_t n : {300, 305, 400, 999}) {
        resetRandomState();
        // FireStage::beforeWarmUp ends start-up after emission, so warmUp runs exactly once, here.
        Fire fire = startHeadlessFire(1, n, FireStage::beforeWarmUp);
        ParticleSystem *system = fire.system;
        ASSERT_NE(system, nullptr);
        warmUp(*system);
        EXPECT_EQ(system->activeCount, n);
        const Particle &last = system->particles[n - 1];   // stepped by the last pass
        EXPECT_EQ(last.transform->translation.getValue(), last.position) << n;
        EXPECT_NE(last.position, SbVec3f(0, 0, 0));
        releaseFire(fire);
    }
}

// Each pass activates up to ten more particles and steps all the active ones, and each step takes
// 0.5 from a lifetime. For 305 the last pass starts at 300 and adds only five. The particle just
// before lastPassStart was stepped in two passes, so it has lost 1.0.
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

// Root holds the hints, two generator separators and particleGroup. particleGroup holds two nodes
// ahead of the 310 particle separators, and each separator holds the particle's own transform and
// the one shared sphere.
TEST_F(StartupTest, SceneNodesOfEveryParticle) {
    Fire fire = startHeadlessFire(2, 310);
    ASSERT_NE(fire.system, nullptr);
    SoSeparator *group = fire.particleScene.particleGroup;
    EXPECT_EQ(fire.root->getNumChildren(), 2 + 2);   // hints, 2 generators, particleGroup
    EXPECT_EQ(fire.root->getChild(3), static_cast<SoNode *>(group));
    ASSERT_EQ(group->getNumChildren(), 310 + 2);
    for (int32_t i = 0; i < 310; ++i) {
        const Particle &p = fire.system->particles[i];
        EXPECT_EQ(group->getChild(2 + i), static_cast<SoNode *>(p.separator));
        ASSERT_EQ(p.separator->getNumChildren(), 2);
        EXPECT_EQ(p.separator->getChild(0), static_cast<SoNode *>(p.transform));
        EXPECT_EQ(p.separator->getChild(1), static_cast<SoNode *>(fire.particleScene.particleSphere));
        EXPECT_EQ(p.transform->translation.getValue(), p.position);
    }
    releaseFire(fire);
}

// The estimate is checked at zero, at a small count and at the largest int32: it is more than the
// particles alone and does not wrap. createParticleSystem returns null for a count it cannot
// allocate.
TEST_F(StartupTest, MemoryEstimateNeverOverflowsAndRefusesTheImpossible) {
    EXPECT_EQ(fireMemoryBytes(0), 0u);
    EXPECT_GT(fireMemoryBytes(400), 400u * sizeof(Particle));
    EXPECT_GT(fireMemoryBytes(2147483647), 2147483647ull * sizeof(Particle));
    EXPECT_EQ(createParticleSystem(2147483647), nullptr);   // hundreds of GiB
}

// Hashes every particle's position, velocity, force, mass and lifetime by their float bits, in
// index order, with the FNV-1a constants. Each value is xor-ed in and then multiplied, so any
// changed bit or changed order changes the result, and -0 hashes apart from 0.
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

// Two runs from a reset stream, each of 3 generators, 600 particles and 200 steps, must give equal
// digests, and every position must stay finite.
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
    // The cases with 0 steps pin the warmed-up state itself.
    const Case cases[] = {
        {1, 400, 0, 0x6c456d6cc3c88352ull},
        {1, 400, 100, 0xe452dc118581d0beull},
        {3, 1000, 50, 0x2fdbcee5a7887188ull},
    };
    for (const Case &c : cases) {
        resetRandomState();
        Fire fire = startHeadlessFire(c.generators, c.particles);
        ASSERT_NE(fire.system, nullptr);
        // Steps through the onTimer callback, with null as its second argument, rather than
        // calling step directly, so the pinned digests cover that callback too.
        for (int32_t s = 0; s < c.steps; ++s) onTimer(fire.system, nullptr);
        // On a mismatch the message prints the actual digest in hex, ready to pin after a
        // deliberate change.
        EXPECT_EQ(digest(*fire.system), c.digest)
            << c.generators << " " << c.particles << " " << c.steps << std::hex << " 0x"
            << digest(*fire.system);
        releaseFire(fire);
    }
}

}  // namespace

namespace {

// warmUpPasses is the capacity divided by the batch of ten, rounded up. warmUpWork sums the active
// count over the passes: for 305, thirty full passes give 10·(1+…+30) = 4650 and the last pass
// adds 305. For the largest count the int64 total is about 2.3e17 and does not overflow.
TEST(WarmUpWork, SumsTheActiveCountOverThePasses) {
    struct Case {
        int32_t capacity, passes;
        int64_t work;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 1, 1},
        {10, 1, 10},
        {11, 2, 10 + 11},
        {300, 30, 10 * 30 * 31 / 2},
        {305, 31, 10 * 30 * 31 / 2 + 305},
        // The largest count: no overflow (214748364 full passes, then 7 more).
        {2147483647, 214748365, 10 * (214748364ll * 214748365ll / 2) + 2147483647ll},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(warmUpPasses(c.capacity), c.passes) << c.capacity;
        EXPECT_EQ(warmUpWork(c.capacity), c.work) << c.capacity;
    }
}

// What an observer saw of a warm-up, and where it stops it.
struct Watch {
    int32_t stopAfter;   // passes; -1 never
    std::vector<WarmUpProgress> seen;
};

// Records each report, then returns false to ask for a stop once passesDone equals stopAfter. -1
// never matches, since passesDone starts at 0.
bool onPass(void *data, const WarmUpProgress &progress) {
    Watch &watch = *static_cast<Watch *>(data);
    watch.seen.push_back(progress);
    return progress.passesDone != watch.stopAfter;
}

// The observer is called before the first pass and after each pass, so it sees passes + 1 reports.
// The workDone of report k is the sum of the active counts of the k passes before it.
TEST_F(StartupTest, ObserverSeesEveryPassAndLeavesTheParticlesAsTheyWere) {
    for (int32_t n : {300, 305, 999}) {
        resetRandomState();
        Fire plain = startHeadlessFire(3, n);
        ASSERT_NE(plain.system, nullptr);

        resetRandomState();
        Fire watched = startHeadlessFire(3, n, FireStage::beforeWarmUp);
        Watch watch{-1, {}};
        const WarmUpObserver observer{&watch, onPass};
        EXPECT_TRUE(warmUp(*watched.system, &observer));

        const int32_t passes = warmUpPasses(n);
        ASSERT_EQ(watch.seen.size(), static_cast<std::size_t>(passes) + 1) << n;
        int64_t work = 0;
        for (int32_t k = 0; k <= passes; ++k) {
            const WarmUpProgress &p = watch.seen[static_cast<std::size_t>(k)];
            EXPECT_EQ(p.passesDone, k);
            EXPECT_EQ(p.passes, passes);
            EXPECT_EQ(p.workDone, work) << n << " pass " << k;
            EXPECT_EQ(p.workTotal, warmUpWork(n));
            // Pass k + 1 steps min(n, (k + 1)·kWarmUpBatch) particles: for n = 305, pass 31 steps
            // 305, not 310.
            if (k < passes) work += std::min(n, (k + 1) * kWarmUpBatch);
        }
        EXPECT_EQ(work, warmUpWork(n));
        // Watching changes no bit: the same particles as the unwatched run.
        notifyAfterEachStep(*watched.system, watched.particleScene.particleGroup);
        // The digest covers every particle bit, so observing changed nothing in the simulation.
        EXPECT_EQ(digest(*watched.system), digest(*plain.system)) << n;
        releaseFire(watched);
        releaseFire(plain);
    }
}

TEST_F(StartupTest, ObserverStopsTheWarmUpAfterThePassItSays) {
    // A stop asked for after the last pass still counts: the caller learns
    // that it was asked, as a cancel must never be lost.
    struct Case {
        int32_t stopAfter;        // passes; 0 before the first, -1 never
        int32_t activeCount;      // at the end
        int32_t passesSeen;       // passesDone of the observer's last call
    };
    const int32_t passes = warmUpPasses(305);   // 31
    // A stop after 17 passes leaves 170 active. A stop after the last pass leaves all 305 active,
    // yet the status is still cancelled.
    for (const Case c : {Case{0, 0, 0}, Case{1, 10, 1}, Case{17, 170, 17}, Case{30, 300, 30},
                         Case{passes, 305, passes}, Case{-1, 305, passes}}) {
        resetRandomState();
        Fire fire{};
        fire.root = createRoot();
        Watch watch{c.stopAfter, {}};
        const WarmUpObserver observer{&watch, onPass};
        const FireStatus status = startFire(fire, 1, 305, FireStage::warmedUp, nullptr, &observer);
        ASSERT_NE(fire.system, nullptr);
        // Any non-negative stopAfter up to passes matches some report, so each of those cases
        // stops.
        const bool stopped = c.stopAfter >= 0;
        EXPECT_EQ(status, stopped ? FireStatus::cancelled : FireStatus::started) << c.stopAfter;
        EXPECT_EQ(fire.system->activeCount, c.activeCount) << c.stopAfter;
        EXPECT_EQ(watch.seen.back().passesDone, c.passesSeen);
        // One step per pass, so stepCount shows the warm-up halting right after the pass the
        // observer stopped it at.
        EXPECT_EQ(fire.system->stepCount, static_cast<uint64_t>(c.passesSeen));
        // A stopped warm-up leaves the scene unwatched: nothing is told of moves.
        EXPECT_EQ(fire.system->notifyNode, stopped ? nullptr : fire.particleScene.particleGroup);
        releaseFire(fire);
    }
}

// The hook replaces the whole warm-up: the observer is not called.
TEST_F(StartupTest, HookedWarmUpIsNotObserved) {
    // The hook only counts its calls and never steps the particles, yet startFire still reports
    // started, and the observer is never called.
    resetRandomState();
    Fire fire{};
    fire.root = createRoot();
    Watch watch{-1, {}};
    const WarmUpObserver observer{&watch, onPass};
    int hookCalls = 0;
    const WarmUpHook hook{&hookCalls, [](void *data, ParticleSystem &) { ++*static_cast<int *>(data); }};
    EXPECT_EQ(startFire(fire, 1, 300, FireStage::warmedUp, &hook, &observer), FireStatus::started);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(watch.seen.empty());
    releaseFire(fire);
}

// The meter remembers the first look's time and fraction. From 0.1 s after that look, it estimates
// the time left from the rate since then and answers true once that estimate is 0.4 s or more, for
// example 0.45 to go at 0.55 per 0.6 s, about 0.49 s. After it answers true it keeps answering
// true while the work is unfinished, and a fraction unchanged since the first look counts as a
// long wait.
TEST(ProgressMeter, ShowsWhatIsEstimatedToTakeLongAndKeepsShowingIt) {
    // Each case: looks as (seconds, fraction), from the first; the answer to
    // each look.
    struct Look {
        double seconds, fraction;
        bool worthShowing;
    };
    struct Case {
        const char *name;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"no decision before the first look's delay, however slow",
         {{0.0, 0.0, false}, {0.05, 0.001, false}, {0.099, 0.001, false}, {0.1, 0.001, true}}},
        {"the rest estimated at 0.4 s or more shows",
         {{0.0, 0.0, false}, {0.1, 0.2, true}}},        // 0.1 s for 0.2: 0.4 s to go
        {"a quick computation never shows",
         {{0.0, 0.0, false}, {0.1, 0.5, false}, {0.15, 0.8, false}, {0.2, 0.99, false}}},
        {"a slowing computation shows once the rest looks long",
         {{0.0, 0.0, false}, {0.1, 0.5, false}, {0.6, 0.55, true}, {0.7, 0.9, true}, {0.8, 0.99, true}}},
        {"the estimate counts from the first look's fraction",
         {{5.0, 0.5, false}, {5.1, 0.6, false}, {5.2, 0.6, true}}},   // 0.2 s for 0.1: 0.8 s to go
        {"done is never worth showing",
         {{0.0, 0.0, false}, {3.0, 1.0, false}}},
        {"nothing done since the first look is a long way to go",
         {{0.0, 0.3, false}, {0.2, 0.3, true}}},
    };
    for (const Case &c : cases) {
        // Each case starts from kNewProgressMeter, so no look from an earlier case carries over.
        ProgressMeter meter = kNewProgressMeter;
        for (const Look &look : c.looks)
            EXPECT_EQ(progressWorthShowingAt(meter, look.fraction, look.seconds), look.worthShowing)
                << c.name << ", at " << look.seconds << " s, fraction " << look.fraction;
    }
}

// fraction·steps is rounded down and kept within 0..steps: 0.9999 of 1000 gives 999, values above
// 1 and +inf give steps, and negatives, -inf and NaN give 0.
TEST(ProgressSteps, WholeStepsRoundedDownAndKeptInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double fraction;
        int32_t steps, expected;
    };
    const Case cases[] = {
        {0.0, 100, 0},   {0.009, 100, 0}, {0.01, 100, 1},  {0.999, 100, 99},     {1.0, 100, 100},
        {1.5, 1000, 1000}, {inf, 100, 100}, {-0.5, 100, 0}, {-inf, 100, 0},       {nan, 100, 0},
        {0.9999, 1000, 999},
    };
    for (const Case &c : cases)
        EXPECT_EQ(progressSteps(c.fraction, c.steps), c.expected) << c.fraction << " in " << c.steps << " steps";
}

}  // namespace
