// particleGroup's bounding box from the particle store against Coin's own
// walk over every particle: the same box to the bit (bounds, transform,
// projected box and centre), so that a viewer's near and far planes are
// the same, for fires of every generator count, before and after steps;
// and the walk where the store's answer would not be exact.

#include "sim/FloatBits.h"
#include "sim/ParticleSystem.h"
#include "startup/Constants.h"
#include "startup/ParticleGroupBox.h"
#include "startup/Startup.h"
#include "tests/support/random_support.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ParticleGroupBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override { resetRandomState(); }
};

// Everything an SoGetBoundingBoxAction on fire's root leaves, as bits.
// particleGroup is touched first, as every step touches it: root keeps no
// box from before in its cache.
std::vector<uint32_t> boxOf(Fire &fire) {
    fire.particleScene.particleGroup->touch();
    SoGetBoundingBoxAction action(SbViewportRegion(640, 480));
    action.apply(fire.root);
    const SbXfBox3f &box = action.getXfBoundingBox();
    std::vector<uint32_t> bits;
    SbVec3f min, max;
    box.getBounds(min, max);
    const SbBox3f projected = action.getBoundingBox();
    const SbVec3f center = action.getCenter();
    for (int k = 0; k < 3; ++k)
        for (float v : {min[k], max[k], projected.getMin()[k], projected.getMax()[k], center[k]})
            bits.push_back(bitsOfFloat(v));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) bits.push_back(bitsOfFloat(box.getTransform()[i][j]));
    return bits;
}

// root's box with particleGroup's from the store, and by Coin's walk.
void expectWalksBox(Fire &fire, const std::string &what) {
    const std::vector<uint32_t> fromStore = boxOf(fire);
    stopBoxFromStore(fire.particleScene.particleGroup);
    const std::vector<uint32_t> walked = boxOf(fire);
    boxFromStore(fire.particleScene.particleGroup, fire.particleScene.particleSphere, *fire.system);
    EXPECT_EQ(fromStore, walked) << what;
}

TEST_F(ParticleGroupBoxTest, TheStoresBoxIsTheWalksToTheBit) {
    struct Case {
        int32_t generators, particles, steps;
    };
    const Case cases[] = {{1, 300, 40}, {2, 305, 40}, {3, 1000, 25}, {3, 3000, 3}};
    for (const Case &c : cases) {
        resetRandomState();
        Fire fire = startHeadlessFire(c.generators, c.particles);
        ASSERT_NE(fire.system, nullptr);
        for (int32_t s = 0; s <= c.steps; ++s) {
            expectWalksBox(fire, std::to_string(c.generators) + " x " + std::to_string(c.particles) + " after " +
                                     std::to_string(s) + " steps");
            fire.system->step();
        }
        releaseFire(fire);
    }
}

TEST_F(ParticleGroupBoxTest, TheBoxComesFromTheStoreAndFollowsEachStep) {
    Fire fire = startHeadlessFire(3, 300);
    ASSERT_NE(fire.system, nullptr);
    // A transform moved behind the store's back shows in the walk alone.
    SoTransform *transform = fire.system->particles[7].transform;
    const SbVec3f kept = transform->translation.getValue();
    const std::vector<uint32_t> before = boxOf(fire);
    transform->translation.setValue(500.0f, 500.0f, 500.0f);
    EXPECT_EQ(boxOf(fire), before);
    stopBoxFromStore(fire.particleScene.particleGroup);
    EXPECT_NE(boxOf(fire), before);
    transform->translation.setValue(kept);
    boxFromStore(fire.particleScene.particleGroup, fire.particleScene.particleSphere, *fire.system);
    // A step moves the box.
    fire.system->step();
    EXPECT_NE(boxOf(fire), before);
    releaseFire(fire);
}

TEST_F(ParticleGroupBoxTest, WhereTheStoreCannotAnswerExactlyCoinWalks) {
    struct Case {
        const char *what;
        int32_t particle;
        SbVec3f position;
    };
    const Case cases[] = {
        {"a zero coordinate in the first particle", 0, SbVec3f(0.0f, 3.0f, 1.0f)},
        {"a negative zero", 5, SbVec3f(1.0f, -0.0f, 1.0f)},
        {"a zero at the end", 299, SbVec3f(1.0f, 2.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        resetRandomState();
        Fire fire = startHeadlessFire(1, 300);
        ASSERT_NE(fire.system, nullptr);
        GroupBox box;
        EXPECT_TRUE(groupBoxFromStore(*fire.system, kParticleRadius, box)) << c.what;
        fire.system->particles[c.particle].position = c.position;
        fire.system->particles[c.particle].transform->translation.setValue(c.position);
        fire.particleScene.particleGroup->touch();
        EXPECT_FALSE(groupBoxFromStore(*fire.system, kParticleRadius, box)) << c.what;
        expectWalksBox(fire, c.what);
        releaseFire(fire);
    }
}

}  // namespace
