// The Win32 binding's parts that need no window: the keys and mouse
// messages as Coin events, the camera moves and the near and far planes,
// the draw styles on Coin's render manager, the frame-rate counter and the
// sensor queues as the message loop drives them. Built and run (under
// Wine in a cross build) with the Win32 binding only.

#include "app/win32/CameraMoves.h"
#include "app/win32/ExaminerViewer.h"
#include "app/win32/FrameRate.h"
#include "app/win32/Input.h"
#include "app/win32/SensorQueues.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoRenderManager.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoOneShotSensor.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// ---- Keys ------------------------------------------------------------------

TEST(Win32Keys, VirtualKeysGetCoinsNames) {
    struct Case {
        unsigned virtualKey;
        unsigned scanCode;
        bool extended;
        SoKeyboardEvent::Key key;
    };
    const Case cases[] = {
        // The steering keys, from their own block and from the keypad with
        // Num Lock off (not extended).
        {VK_UP, 0x48, true, SoKeyboardEvent::UP_ARROW},
        {VK_DOWN, 0x50, true, SoKeyboardEvent::DOWN_ARROW},
        {VK_LEFT, 0x4b, true, SoKeyboardEvent::LEFT_ARROW},
        {VK_RIGHT, 0x4d, true, SoKeyboardEvent::RIGHT_ARROW},
        {VK_PRIOR, 0x49, true, SoKeyboardEvent::PAGE_UP},
        {VK_NEXT, 0x51, true, SoKeyboardEvent::PAGE_DOWN},
        {VK_LEFT, 0x4b, false, SoKeyboardEvent::LEFT_ARROW},
        {VK_PRIOR, 0x49, false, SoKeyboardEvent::PAGE_UP},
        {VK_ESCAPE, 0x01, false, SoKeyboardEvent::ESCAPE},
        {'A', 0x1e, false, SoKeyboardEvent::A},
        {'Z', 0x2c, false, SoKeyboardEvent::Z},
        {'0', 0x0b, false, SoKeyboardEvent::NUMBER_0},
        {'9', 0x0a, false, SoKeyboardEvent::NUMBER_9},
        {VK_F1, 0x3b, false, SoKeyboardEvent::F1},
        {VK_F12, 0x58, false, SoKeyboardEvent::F12},
        // Coin's keypad digits are out of order.
        {VK_NUMPAD0, 0x52, false, SoKeyboardEvent::PAD_0},
        {VK_NUMPAD1, 0x4f, false, SoKeyboardEvent::PAD_1},
        {VK_NUMPAD5, 0x4c, false, SoKeyboardEvent::PAD_5},
        {VK_NUMPAD9, 0x49, false, SoKeyboardEvent::PAD_9},
        // The extended bit tells the sides and the keypad's Enter.
        {VK_RETURN, 0x1c, false, SoKeyboardEvent::RETURN},
        {VK_RETURN, 0x1c, true, SoKeyboardEvent::PAD_ENTER},
        {VK_CONTROL, 0x1d, false, SoKeyboardEvent::LEFT_CONTROL},
        {VK_CONTROL, 0x1d, true, SoKeyboardEvent::RIGHT_CONTROL},
        {VK_MENU, 0x38, false, SoKeyboardEvent::LEFT_ALT},
        {VK_MENU, 0x38, true, SoKeyboardEvent::RIGHT_ALT},
        // The scan code tells the Shift keys apart.
        {VK_SHIFT, 0x2a, false, SoKeyboardEvent::LEFT_SHIFT},
        {VK_SHIFT, 0x36, false, SoKeyboardEvent::RIGHT_SHIFT},
        {VK_DELETE, 0x53, true, SoKeyboardEvent::KEY_DELETE},
        {VK_SPACE, 0x39, false, SoKeyboardEvent::SPACE},
        // No Coin name.
        {VK_LWIN, 0x5b, true, SoKeyboardEvent::UNDEFINED},
        {0xff, 0x00, false, SoKeyboardEvent::UNDEFINED},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(coinKey(c.virtualKey, c.scanCode, c.extended), c.key)
            << "virtual key 0x" << std::hex << c.virtualKey << " extended " << c.extended;
    }
}

TEST(Win32Keys, PrintableCharactersAreUnshifted) {
    EXPECT_EQ(printableCharacter(SoKeyboardEvent::A), 'a');
    EXPECT_EQ(printableCharacter(SoKeyboardEvent::NUMBER_5), '5');
    EXPECT_EQ(printableCharacter(SoKeyboardEvent::SPACE), ' ');
    EXPECT_EQ(printableCharacter(SoKeyboardEvent::LEFT_ARROW), '\0');
    EXPECT_EQ(printableCharacter(SoKeyboardEvent::ESCAPE), '\0');
    EXPECT_EQ(printableCharacter(SoKeyboardEvent::UNDEFINED), '\0');
}

TEST(Win32Input, MouseMessagesBecomeCoinsButtonsAndMovesFromTheLowerLeft) {
    struct Case {
        UINT message;
        SoMouseButtonEvent::Button button;   // ANY: a move
        SoButtonEvent::State state;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN},
        {WM_LBUTTONUP, SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP},
        {WM_RBUTTONDOWN, SoMouseButtonEvent::BUTTON2, SoButtonEvent::DOWN},
        {WM_MBUTTONUP, SoMouseButtonEvent::BUTTON3, SoButtonEvent::UP},
        {WM_MOUSEMOVE, SoMouseButtonEvent::ANY, SoButtonEvent::UNKNOWN},
    };
    SoDB::init();
    CoinEvents events;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message);
        // 10 pixels from the left, 20 from the top of an area 100 high.
        const SoEvent *event = coinEvent(events, nullptr, 100, c.message, 0, MAKELPARAM(10, 20));
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(event->getPosition() == SbVec2s(10, 79));
        if (c.button == SoMouseButtonEvent::ANY) {
            EXPECT_TRUE(event->isOfType(SoLocation2Event::getClassTypeId()));
            continue;
        }
        ASSERT_TRUE(event->isOfType(SoMouseButtonEvent::getClassTypeId()));
        const auto *button = static_cast<const SoMouseButtonEvent *>(event);
        EXPECT_EQ(button->getButton(), c.button);
        EXPECT_EQ(button->getState(), c.state);
    }
    // Other messages are none of Coin's, and neither is a key without a name.
    EXPECT_EQ(coinEvent(events, nullptr, 100, WM_TIMER, 0, 0), nullptr);
    EXPECT_EQ(coinEvent(events, nullptr, 100, WM_KEYDOWN, VK_LWIN, 0), nullptr);
}

// ---- Camera moves ----------------------------------------------------------

constexpr float kTolerance = 1e-4f;

void expectNear(const SbVec3f &actual, const SbVec3f &expected, float tolerance = kTolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

SbVec3f direction(const SoCamera &camera) {
    SbVec3f d;
    camera.orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, -1.0f), d);
    return d;
}

class CameraMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoDB::init();
        camera = new SoPerspectiveCamera;
        camera->ref();
        camera->position = SbVec3f(0.0f, 0.0f, 10.0f);
        camera->focalDistance = 10.0f;
        camera->heightAngle = static_cast<float>(M_PI / 4);
    }
    void TearDown() override { camera->unref(); }
    SoPerspectiveCamera *camera = nullptr;
};

TEST_F(CameraMovesTest, OrbitTurnsAboutTheFocalPointWithThePointer) {
    struct Case {
        SbVec2f move;
        SbVec3f position, direction;
    };
    // Half the view is a quarter turn; the camera goes the other way from
    // the pointer, so the scene follows it.
    const Case cases[] = {
        {SbVec2f(0.5f, 0.0f), SbVec3f(-10.0f, 0.0f, 0.0f), SbVec3f(1.0f, 0.0f, 0.0f)},
        {SbVec2f(-0.5f, 0.0f), SbVec3f(10.0f, 0.0f, 0.0f), SbVec3f(-1.0f, 0.0f, 0.0f)},
        {SbVec2f(0.0f, 0.5f), SbVec3f(0.0f, -10.0f, 0.0f), SbVec3f(0.0f, 1.0f, 0.0f)},
        {SbVec2f(0.0f, 1.0f), SbVec3f(0.0f, 0.0f, -10.0f), SbVec3f(0.0f, 0.0f, 1.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.move[0] << ", " << c.move[1]);
        camera->position = SbVec3f(0.0f, 0.0f, 10.0f);
        camera->orientation = SbRotation::identity();
        orbitCamera(*camera, c.move);
        expectNear(camera->position.getValue(), c.position);
        expectNear(direction(*camera), c.direction);
        EXPECT_FLOAT_EQ(camera->focalDistance.getValue(), 10.0f);
    }
}

TEST_F(CameraMovesTest, PanKeepsThePointUnderThePointer) {
    // The focal plane is 2 * 10 * tan(pi / 8) high; with aspect 2, twice as wide.
    const float height = 20.0f * std::tan(static_cast<float>(M_PI / 8));
    panCamera(*camera, 2.0f, SbVec2f(0.25f, -0.5f));
    expectNear(camera->position.getValue(), SbVec3f(-0.25f * 2.0f * height, 0.5f * height, 10.0f));
    expectNear(direction(*camera), SbVec3f(0.0f, 0.0f, -1.0f));
}

TEST_F(CameraMovesTest, DollyKeepsTheFocalPoint) {
    dollyCamera(*camera, 0.5f);
    expectNear(camera->position.getValue(), SbVec3f(0.0f, 0.0f, 5.0f));
    EXPECT_FLOAT_EQ(camera->focalDistance.getValue(), 5.0f);
    dollyCamera(*camera, 3.0f);
    expectNear(camera->position.getValue(), SbVec3f(0.0f, 0.0f, 15.0f));
}

TEST_F(CameraMovesTest, TheRenderManagersAutoClippingEnclosesTheScene) {
    // The viewer leaves its near and far planes to SoRenderManager, which
    // sets them from a sensor whenever the scene changes: the camera 10
    // units from a cube 2 units wide, then moved 5 units farther.
    SoSeparator *root = new SoSeparator;
    root->ref();
    root->addChild(camera);
    root->addChild(new SoCube);
    SoRenderManager manager;
    manager.setCamera(camera);
    manager.setAutoClipping(SoRenderManager::VARIABLE_NEAR_PLANE);
    manager.setSceneGraph(root);
    for (const float distance : {10.0f, 15.0f}) {
        SCOPED_TRACE(testing::Message() << "distance " << distance);
        camera->position = SbVec3f(0.0f, 0.0f, distance);
        SoDB::getSensorManager()->processDelayQueue(FALSE);
        EXPECT_GT(camera->nearDistance.getValue(), 0.0f);
        EXPECT_LE(camera->nearDistance.getValue(), distance - 1.0f);
        EXPECT_GE(camera->nearDistance.getValue(), (distance - 1.0f) * 0.99f);
        EXPECT_GE(camera->farDistance.getValue(), distance + 1.0f);
        EXPECT_LE(camera->farDistance.getValue(), (distance + 1.0f) * 1.01f);
    }
    manager.setSceneGraph(nullptr);
    root->unref();
}

// ---- Draw styles -----------------------------------------------------------

// What a shape of the user's scene is drawn with, apart from the render
// manager's modes: its complexity.
SoCallbackAction::Response onCube(void *data, SoCallbackAction *action, const SoNode *) {
    *static_cast<float *>(data) = action->getComplexity();
    return SoCallbackAction::CONTINUE;
}

TEST(Win32DrawStyles, EachStyleIsCoinsRenderModeWithTexturesAndComplexity) {
    SoDB::init();
    SoSeparator *root = new SoSeparator;
    root->ref();
    SoComplexity *low = createLowComplexity();
    root->addChild(low);
    // A user's scene with a complexity of its own.
    SoComplexity *own = new SoComplexity;
    own->value = 0.5f;
    root->addChild(own);
    root->addChild(new SoCube);
    SoRenderManager manager;

    using Style = toolkit::DrawStyle;
    struct Case {
        Style style;
        SoRenderManager::RenderMode mode;
        bool textures;
        float complexity;
    };
    const Case cases[] = {
        {Style::asIs, SoRenderManager::AS_IS, true, 0.5f},
        {Style::sameAsStill, SoRenderManager::AS_IS, true, 0.5f},
        {Style::hiddenLine, SoRenderManager::HIDDEN_LINE, true, 0.5f},
        {Style::wireframeOverlay, SoRenderManager::WIREFRAME_OVERLAY, true, 0.5f},
        {Style::noTexture, SoRenderManager::AS_IS, false, 0.5f},
        {Style::lowComplexity, SoRenderManager::AS_IS, false, 0.1f},
        {Style::line, SoRenderManager::WIREFRAME, false, 0.5f},
        {Style::point, SoRenderManager::POINTS, false, 0.5f},
        {Style::boundingBox, SoRenderManager::BOUNDING_BOX, false, 0.5f},
        {Style::lowResolutionLine, SoRenderManager::WIREFRAME, false, 0.1f},
        {Style::lowResolutionPoint, SoRenderManager::POINTS, false, 0.1f},
        // And back: nothing of the styles before stays.
        {Style::asIs, SoRenderManager::AS_IS, true, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style));
        applyDrawStyle(manager, *low, c.style);
        EXPECT_EQ(manager.getRenderMode(), c.mode);
        EXPECT_EQ(manager.isTexturesEnabled() != FALSE, c.textures);
        float complexity = -1.0f;
        SoCallbackAction action;
        action.addPreCallback(SoCube::getClassTypeId(), onCube, &complexity);
        action.apply(root);
        EXPECT_FLOAT_EQ(complexity, c.complexity);
    }
    root->unref();
}

// ---- Frame rate ------------------------------------------------------------

std::string textOf(const FrameRate &rate) { return rate.text->string[0].getString(); }

TEST(Win32FrameRate, CountsTheFramesOfEachSecond) {
    SoDB::init();
    FrameRate rate = createFrameRate(1);
    EXPECT_FALSE(rate.shown) << "shown only once the shell asks";
    const SbTime start(1000.0);
    countFrame(rate, start);
    EXPECT_EQ(textOf(rate), "-- fps");
    // 49 frames 20 ms apart: still within the first second.
    for (int i = 1; i < 50; ++i) countFrame(rate, start + SbTime(0.02 * i));
    EXPECT_EQ(textOf(rate), "-- fps");
    countFrame(rate, start + SbTime(1.0));
    EXPECT_EQ(textOf(rate), "50.0 fps");
    // Two frames in the next second.
    countFrame(rate, start + SbTime(1.5));
    EXPECT_EQ(textOf(rate), "50.0 fps");
    countFrame(rate, start + SbTime(2.0));
    EXPECT_EQ(textOf(rate), "2.0 fps");
    destroyFrameRate(rate);
}

// ---- Sensor queues ---------------------------------------------------------

void countCall(void *data, SoSensor *) { ++*static_cast<int *>(data); }

TEST(Win32SensorQueues, TheLoopWaitsForTheNextSensorAndRunsWhatIsDue) {
    SoDB::init();
    // Coin's own timer for the realTime field (12 times a second) would be
    // the next sensor; the queues hold only this test's sensors without it.
    SoDB::enableRealTimeSensor(FALSE);
    EXPECT_EQ(sensorWaitMilliseconds(), INFINITE) << "no sensor waits";

    int delayed = 0;
    SoOneShotSensor oneShot(countCall, &delayed);
    oneShot.schedule();
    EXPECT_EQ(sensorWaitMilliseconds(), 0u) << "a delay sensor runs at once";
    processSensorQueues();
    EXPECT_EQ(delayed, 1);
    // Coin's time-out for the delay queue (1/12 s) may still be queued: no
    // wait of 0 now, nothing past it.
    EXPECT_GT(sensorWaitMilliseconds(), 0u);

    int later = 0;
    SoAlarmSensor inFiveSeconds(countCall, &later);
    inFiveSeconds.setTimeFromNow(SbTime(5.0));
    inFiveSeconds.schedule();
    EXPECT_GT(sensorWaitMilliseconds(), 0u);
    EXPECT_LE(sensorWaitMilliseconds(), 5000u);
    EXPECT_FALSE(timerSensorDue());
    processSensorQueues();
    EXPECT_EQ(later, 0) << "not due yet";

    int due = 0;
    SoAlarmSensor past(countCall, &due);
    past.setTime(SbTime::getTimeOfDay() - SbTime(1.0));
    past.schedule();
    EXPECT_TRUE(timerSensorDue());
    EXPECT_EQ(sensorWaitMilliseconds(), 0u);
    processSensorQueues();
    EXPECT_EQ(due, 1);
    EXPECT_EQ(later, 0);
    inFiveSeconds.unschedule();
    SoDB::enableRealTimeSensor(TRUE);
}

}  // namespace
