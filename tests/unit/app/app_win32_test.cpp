// The Win32 binding's parts that need no window: the keys by Coin's names,
// the camera moves, the draw styles' overrides, the frame-rate counter and
// the sensor queues as the message loop drives them. Built and run (under
// Wine in a cross build) with the Win32 binding only.

#include "app/win32/CameraMoves.h"
#include "app/win32/DrawStyles.h"
#include "app/win32/FrameRate.h"
#include "app/win32/Keys.h"
#include "app/win32/SensorQueues.h"

#include <Inventor/C/tidbits.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Viewer = toolkit::ViewerEnums;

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

TEST_F(CameraMovesTest, ClippingPlanesEncloseTheBoxWithRoom) {
    SbXfBox3f box(SbVec3f(-1.0f, -1.0f, -1.0f), SbVec3f(1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(fitClippingPlanes(*camera, box));
    EXPECT_NEAR(camera->nearDistance.getValue(), 9.0f * 0.99f, kTolerance);
    EXPECT_NEAR(camera->farDistance.getValue(), 11.0f * 1.01f, kTolerance);

    // The box's own transform counts: moved 5 units away.
    SbMatrix away;
    away.setTranslate(SbVec3f(0.0f, 0.0f, -5.0f));
    box.setTransform(away);
    ASSERT_TRUE(fitClippingPlanes(*camera, box));
    EXPECT_NEAR(camera->nearDistance.getValue(), 14.0f * 0.99f, kTolerance);
    EXPECT_NEAR(camera->farDistance.getValue(), 16.0f * 1.01f, kTolerance);

    // The camera inside the box: near stays a small fraction of far, above 0.
    SbXfBox3f around(SbVec3f(-50.0f, -50.0f, -50.0f), SbVec3f(50.0f, 50.0f, 50.0f));
    ASSERT_TRUE(fitClippingPlanes(*camera, around));
    EXPECT_GT(camera->nearDistance.getValue(), 0.0f);
    EXPECT_NEAR(camera->nearDistance.getValue(), camera->farDistance.getValue() * 0.001f, kTolerance);
}

TEST_F(CameraMovesTest, NoPlanesForAnEmptyBoxOrOneBehind) {
    camera->nearDistance = 3.0f;
    camera->farDistance = 4.0f;
    EXPECT_FALSE(fitClippingPlanes(*camera, SbXfBox3f()));
    EXPECT_FALSE(fitClippingPlanes(*camera, SbXfBox3f(SbVec3f(-1.0f, -1.0f, 20.0f), SbVec3f(1.0f, 1.0f, 30.0f))));
    EXPECT_FLOAT_EQ(camera->nearDistance.getValue(), 3.0f);
    EXPECT_FLOAT_EQ(camera->farDistance.getValue(), 4.0f);
}

// ---- Draw styles -----------------------------------------------------------

// What a shape of the user's scene is drawn with.
struct Seen {
    SoDrawStyle::Style style;
    SoLightModel::Model lightModel;
    float complexity;
    SoComplexity::Type complexityType;
    SbColor diffuse;
};

SoCallbackAction::Response onCube(void *data, SoCallbackAction *action, const SoNode *) {
    Seen &seen = *static_cast<Seen *>(data);
    seen.style = static_cast<SoDrawStyle::Style>(action->getDrawStyle());
    seen.lightModel = static_cast<SoLightModel::Model>(action->getLightModel());
    seen.complexity = action->getComplexity();
    seen.complexityType = static_cast<SoComplexity::Type>(action->getComplexityType());
    SbColor ambient, specular, emission;
    float shininess = 0.0f, transparency = 0.0f;
    action->getMaterial(ambient, seen.diffuse, specular, emission, shininess, transparency);
    return SoCallbackAction::CONTINUE;
}

class DrawStylesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoDB::init();
        root = new SoSeparator;
        root->ref();
        nodes = createDrawStyleNodes();
        root->addChild(nodes.root);
        // A user's scene that sets everything the styles override.
        SoSeparator *user = new SoSeparator;
        SoDrawStyle *filled = new SoDrawStyle;
        filled->style = SoDrawStyle::FILLED;
        user->addChild(filled);
        SoLightModel *phong = new SoLightModel;
        phong->model = SoLightModel::PHONG;
        user->addChild(phong);
        SoComplexity *complexity = new SoComplexity;
        complexity->value = 0.5f;
        user->addChild(complexity);
        SoMaterial *green = new SoMaterial;
        green->diffuseColor.setValue(0.0f, 1.0f, 0.0f);
        user->addChild(green);
        user->addChild(new SoCube);
        root->addChild(user);
    }
    void TearDown() override { root->unref(); }

    Seen draw(Viewer::DrawStyle style, int pass) {
        selectDrawStyle(nodes, style, pass);
        Seen seen{};
        SoCallbackAction action;
        action.addPreCallback(SoCube::getClassTypeId(), onCube, &seen);
        action.apply(root);
        return seen;
    }

    SoSeparator *root = nullptr;
    DrawStyleNodes nodes{};
};

TEST_F(DrawStylesTest, EachPassOverridesWhatItsStyleForces) {
    const SbColor green(0.0f, 1.0f, 0.0f), black(0.0f, 0.0f, 0.0f), red(1.0f, 0.0f, 0.0f);
    const SoDrawStyle::Style filled = SoDrawStyle::FILLED, lines = SoDrawStyle::LINES, points = SoDrawStyle::POINTS;
    const SoLightModel::Model phong = SoLightModel::PHONG, unlit = SoLightModel::BASE_COLOR;
    const SoComplexity::Type object = SoComplexity::OBJECT_SPACE, boxes = SoComplexity::BOUNDING_BOX;
    struct Case {
        Viewer::DrawStyle style;
        int pass;
        Seen expected;
    };
    const Case cases[] = {
        {Viewer::VIEW_AS_IS, 0, {filled, phong, 0.5f, object, green}},
        {Viewer::VIEW_SAME_AS_STILL, 0, {filled, phong, 0.5f, object, green}},
        {Viewer::VIEW_NO_TEXTURE, 0, {filled, phong, 0.5f, object, green}},
        {Viewer::VIEW_LOW_COMPLEXITY, 0, {filled, phong, 0.1f, object, green}},
        {Viewer::VIEW_LINE, 0, {lines, unlit, 0.5f, object, green}},
        {Viewer::VIEW_POINT, 0, {points, unlit, 0.5f, object, green}},
        {Viewer::VIEW_BBOX, 0, {lines, unlit, 0.5f, boxes, green}},
        {Viewer::VIEW_LOW_RES_LINE, 0, {lines, unlit, 0.1f, object, green}},
        {Viewer::VIEW_LOW_RES_POINT, 0, {points, unlit, 0.1f, object, green}},
        // Faces in the background's colour, then the lines as they are.
        {Viewer::VIEW_HIDDEN_LINE, 0, {filled, unlit, 0.5f, object, black}},
        {Viewer::VIEW_HIDDEN_LINE, 1, {lines, phong, 0.5f, object, green}},
        // The scene as it is, then red lines over it.
        {Viewer::VIEW_WIREFRAME_OVERLAY, 0, {filled, phong, 0.5f, object, green}},
        {Viewer::VIEW_WIREFRAME_OVERLAY, 1, {lines, unlit, 0.5f, object, red}},
        // And back: nothing of the styles before stays.
        {Viewer::VIEW_AS_IS, 0, {filled, phong, 0.5f, object, green}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " pass " << c.pass);
        const Seen seen = draw(c.style, c.pass);
        EXPECT_EQ(seen.style, c.expected.style);
        EXPECT_EQ(seen.lightModel, c.expected.lightModel);
        EXPECT_FLOAT_EQ(seen.complexity, c.expected.complexity);
        EXPECT_EQ(seen.complexityType, c.expected.complexityType);
        EXPECT_TRUE(seen.diffuse == c.expected.diffuse);
    }
    EXPECT_EQ(drawStylePasses(Viewer::VIEW_HIDDEN_LINE), 2);
    EXPECT_EQ(drawStylePasses(Viewer::VIEW_WIREFRAME_OVERLAY), 2);
    EXPECT_EQ(drawStylePasses(Viewer::VIEW_LINE), 1);
    EXPECT_EQ(drawStylePasses(Viewer::VIEW_AS_IS), 1);
}

// ---- Frame rate ------------------------------------------------------------

std::string textOf(const FrameRate &rate) { return rate.text->string[0].getString(); }

TEST(Win32FrameRate, CountsTheFramesOfEachSecondAndFollowsTheVariable) {
    SoDB::init();
    coin_setenv("COIN_SHOW_FPS_COUNTER", "1", 1);
    FrameRate rate = createFrameRate(1);
    const SbTime start(1000.0);
    countFrame(rate, start);
    EXPECT_TRUE(rate.shown);
    EXPECT_EQ(textOf(rate), "-- fps");
    // 49 frames 20 ms apart: still within the first second.
    for (int i = 1; i < 50; ++i) countFrame(rate, start + SbTime(0.02 * i));
    EXPECT_EQ(textOf(rate), "-- fps");
    countFrame(rate, start + SbTime(1.0));
    EXPECT_EQ(textOf(rate), "50.0 fps");

    // Another value turns it off at the next figure, not before.
    coin_setenv("COIN_SHOW_FPS_COUNTER", "0", 1);
    countFrame(rate, start + SbTime(1.5));
    EXPECT_TRUE(rate.shown);
    countFrame(rate, start + SbTime(2.0));
    EXPECT_FALSE(rate.shown);
    EXPECT_EQ(textOf(rate), "2.0 fps");
    destroyFrameRate(rate);
    coin_setenv("COIN_SHOW_FPS_COUNTER", "1", 1);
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
