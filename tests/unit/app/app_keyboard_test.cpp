// Keyboard steering through the real scene: events go through an
// SoHandleEventAction applied to root, as the viewer delivers them.

#include "app/Keyboard.h"
#include "generator/Generator.h"
#include "sim/ParticleSystem.h"
#include "startup/Startup.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test builds a headless fire with its own generator count and 300 particles. It then hangs
// the keyboard callback on the root, so events reach the steered generator as they do in the
// program.
class KeyboardTest : public ::testing::Test {
protected:
    void build(int32_t generators) {
        // Coin needs SoDB::init before any node is made, and Coin accepts repeated calls, so each
        // test can call it.
        SoDB::init();
        fire = startHeadlessFire(generators, 300);
        // A null system means start-up refused the counts, and nothing below can run without it.
        ASSERT_NE(fire.system, nullptr);
        // The callback is installed after start-up, so it gets the steered generator that
        // startHeadlessFire chose.
        createEventCallback(fire.root, fire.steered);
    }
    // The scene is released after every test, including one that stops at a failed assertion.
    void TearDown() override { releaseFire(fire); }

    // Sends one key event through root; returns whether it was handled.
    bool send(SoKeyboardEvent::Key key, SoButtonEvent::State state) {
        SoKeyboardEvent event;
        event.setKey(key);
        event.setState(state);
        // The action needs a viewport region; 640 by 480 is an arbitrary window size.
        SoHandleEventAction action(SbViewportRegion(640, 480));
        action.setEvent(&event);
        action.apply(fire.root);
        // isHandled is true only when a node under root marked the event handled. The tests use it
        // to tell steering keys from ignored ones.
        return action.isHandled();
    }
    bool press(SoKeyboardEvent::Key key) { return send(key, SoButtonEvent::DOWN); }

    // steeredAt reads the generator's stored position and sphereAt reads its transform node, so
    // the tests can check that both move together.
    SbVec3f steeredAt() const { return fire.steered->position; }
    SbVec3f sphereAt() const { return fire.steered->transform->translation.getValue(); }

    Fire fire{};
};

// Presses accumulate, since each case starts where the last one left off. Comparing against before
// + move still isolates each key's own step.
TEST_F(KeyboardTest, EachKeyPressMovesOneUnitAlongItsAxis) {
    build(1);
    struct Case {
        SoKeyboardEvent::Key key;
        SbVec3f move;
    };
    const Case cases[] = {
        {SoKeyboardEvent::UP_ARROW, SbVec3f(0, 0, -1)},
        {SoKeyboardEvent::DOWN_ARROW, SbVec3f(0, 0, 1)},
        {SoKeyboardEvent::LEFT_ARROW, SbVec3f(-1, 0, 0)},
        {SoKeyboardEvent::RIGHT_ARROW, SbVec3f(1, 0, 0)},
        {SoKeyboardEvent::PAGE_UP, SbVec3f(0, 1, 0)},
        {SoKeyboardEvent::PAGE_DOWN, SbVec3f(0, -1, 0)},
    };
    for (const Case &c : cases) {
        const SbVec3f before = steeredAt();
        EXPECT_TRUE(press(c.key)) << "key " << c.key;
        EXPECT_EQ(steeredAt(), before + c.move) << "key " << c.key;
        EXPECT_EQ(sphereAt(), steeredAt()) << "the sphere follows, key " << c.key;
    }
}

// From the origin, one Page Up gives y exactly 1.0. Exact float equality holds because whole-unit
// steps are exact.
TEST_F(KeyboardTest, PageUpRaisesByExactlyOne) {
    build(1);
    EXPECT_TRUE(press(SoKeyboardEvent::PAGE_UP));
    EXPECT_EQ(steeredAt(), SbVec3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(sphereAt(), SbVec3f(0.0f, 1.0f, 0.0f));
}

// Left and right add -1 and +1 to x, so -1 - 1 - 1 + 1 leaves x at -2 with y and z untouched.
TEST_F(KeyboardTest, ThreeLeftsAndOneRightLeaveXAtMinusTwo) {
    build(1);
    for (int i = 0; i < 3; ++i) press(SoKeyboardEvent::LEFT_ARROW);
    press(SoKeyboardEvent::RIGHT_ARROW);
    EXPECT_EQ(steeredAt(), SbVec3f(-2.0f, 0.0f, 0.0f));
}

// Releases and other keys change nothing and stay unhandled, so the rest of
// the toolkit's event handling still sees them.
TEST_F(KeyboardTest, ReleasesAndOtherKeysAreIgnoredAndUnhandled) {
    build(1);
    struct Case {
        SoKeyboardEvent::Key key;
        SoButtonEvent::State state;
    };
    const Case cases[] = {
        {SoKeyboardEvent::LEFT_ARROW, SoButtonEvent::UP},
        {SoKeyboardEvent::UP_ARROW, SoButtonEvent::UP},
        {SoKeyboardEvent::PAGE_UP, SoButtonEvent::UP},
        {SoKeyboardEvent::PAGE_DOWN, SoButtonEvent::UP},
        {SoKeyboardEvent::A, SoButtonEvent::DOWN},
        {SoKeyboardEvent::HOME, SoButtonEvent::DOWN},
        {SoKeyboardEvent::END, SoButtonEvent::DOWN},
        {SoKeyboardEvent::ESCAPE, SoButtonEvent::DOWN},
        {SoKeyboardEvent::PAD_4, SoButtonEvent::DOWN},
        {SoKeyboardEvent::PAD_8, SoButtonEvent::DOWN},
    };
    // Every case must leave the generator at the origin, since none of these events may move it.
    for (const Case &c : cases) {
        EXPECT_FALSE(send(c.key, c.state)) << "key " << c.key << " state " << c.state;
        EXPECT_EQ(steeredAt(), SbVec3f(0.0f, 0.0f, 0.0f)) << "key " << c.key;
        EXPECT_EQ(sphereAt(), SbVec3f(0.0f, 0.0f, 0.0f)) << "key " << c.key;
    }
}

// With three generators the one at the origin is created last, at index 2, with the others at x =
// -20 and x = 20. After left, Page Up and up it sits at (-1, 1, -1), while the other two keep
// their places.
TEST_F(KeyboardTest, OnlyTheOriginGeneratorMoves) {
    build(3);
    ASSERT_EQ(fire.system->generatorCount, 3);
    press(SoKeyboardEvent::LEFT_ARROW);
    press(SoKeyboardEvent::PAGE_UP);
    press(SoKeyboardEvent::UP_ARROW);
    EXPECT_EQ(fire.system->generators[0]->position, SbVec3f(-20.0f, 0.0f, 0.0f));
    EXPECT_EQ(fire.system->generators[1]->position, SbVec3f(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(fire.system->generators[2], fire.steered);
    EXPECT_EQ(steeredAt(), SbVec3f(-1.0f, 1.0f, -1.0f));
}

// Far from the origin a float step of 1.0 is still exact up to 2^24.
TEST_F(KeyboardTest, MovesStayExactFarAway) {
    build(1);
    // setPosition jumps the generator far out without key presses. 1.0e6 is well below 2^24, so a
    // step of 1 there still lands on an exact float.
    fire.steered->setPosition(1.0e6f, -3.5f, 0.25f);
    press(SoKeyboardEvent::RIGHT_ARROW);
    press(SoKeyboardEvent::PAGE_DOWN);
    press(SoKeyboardEvent::DOWN_ARROW);
    EXPECT_EQ(steeredAt(), SbVec3f(1.0e6f + 1.0f, -4.5f, 1.25f));
}

}  // namespace
