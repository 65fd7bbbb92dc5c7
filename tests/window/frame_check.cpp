// quendar_frame_check: quendar's own start-up, scene and window, with the
// live scene drawn twice for each of a list of cases into the window's back
// buffer and read back: once by the viewer's render action, which draws the
// particles in one in-place pass where that gives the sorted pass's pixels,
// and once by a plain SoGLRenderAction with the same settings, which draws
// them through Coin's own sorted pass. Both through the viewer's scene
// manager, in the viewer's GL context, one right after the other.
//   quendar_frame_check num_of_generators num_of_particles CASE...
// CASE is CAMERA:STILL:MOVING:TRANSPARENCY:STEERED:DEPTH, for instance
//   front:as_is:same_as_still:sorted_object_add:origin:off
// CAMERA    front, side, above or behind: the camera's direction, then View All
// STILL     the viewer's still draw style (the names of kStyles)
// MOVING    its draw style while the user moves the camera
// TRANSPARENCY  the viewer's transparency type (the names of kTransparencies)
// STEERED   origin, or fire: the steered generator 10 units up, in the flames
// DEPTH     off: no depth writes among translucent shapes (Coin's default);
//           on: depth writes in both actions; faulty: depth writes in the
//           viewer's action only, with the particles drawn in place anyway
// Prints one line per case, after some steps of the live fire:
//   CASE in_place=P differing=D lit=L
// P: 1 when the viewer's action drew the particles in place, D: bytes of the
// two frames (RGBA) that differ, L: pixels of the sorted pass's frame that
// are not black. Then closes the window. Exit status 0 once every case is
// printed, 2 for a command line it cannot use.

#include "app/ParticlePass.h"
#include "app/Program.h"
#include "app/Toolkit.h"
#include "generator/Generator.h"
#include "sim/ParticleSystem.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoOneShotSensor.h>
#include <Inventor/sensors/SoTimerSensor.h>
#include <Inventor/system/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using toolkit::DrawStyle;
using toolkit::DrawType;

template <typename T>
struct Named {
    const char *name;
    T value;
};

// The popup menu's draw styles and transparency types, by the menu's names.
const Named<DrawStyle> kStyles[] = {
    {"as_is", DrawStyle::asIs},
    {"hidden_line", DrawStyle::hiddenLine},
    {"wireframe_overlay", DrawStyle::wireframeOverlay},
    {"no_texture", DrawStyle::noTexture},
    {"low_complexity", DrawStyle::lowComplexity},
    {"line", DrawStyle::line},
    {"point", DrawStyle::point},
    {"bbox", DrawStyle::boundingBox},
    {"low_res_line", DrawStyle::lowResolutionLine},
    {"low_res_point", DrawStyle::lowResolutionPoint},
    {"same_as_still", DrawStyle::sameAsStill},
};
const Named<SoGLRenderAction::TransparencyType> kTransparencies[] = {
    {"none", SoGLRenderAction::NONE},
    {"screen_door", SoGLRenderAction::SCREEN_DOOR},
    {"add", SoGLRenderAction::ADD},
    {"delayed_add", SoGLRenderAction::DELAYED_ADD},
    {"sorted_object_add", SoGLRenderAction::SORTED_OBJECT_ADD},
    {"blend", SoGLRenderAction::BLEND},
    {"delayed_blend", SoGLRenderAction::DELAYED_BLEND},
    {"sorted_object_blend", SoGLRenderAction::SORTED_OBJECT_BLEND},
    {"sorted_object_sorted_triangle_add", SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_ADD},
    {"sorted_object_sorted_triangle_blend", SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_BLEND},
    {"sorted_layers_blend", SoGLRenderAction::SORTED_LAYERS_BLEND},
};
// Camera orientations; View All then places the camera.
const Named<SbRotation> kCameras[] = {
    {"front", SbRotation::identity()},
    {"side", SbRotation(SbVec3f(0.0f, 1.0f, 0.0f), static_cast<float>(M_PI / 2))},
    {"above", SbRotation(SbVec3f(1.0f, 0.0f, 0.0f), static_cast<float>(-M_PI / 2))},
    {"behind", SbRotation(SbVec3f(0.0f, 1.0f, 0.0f), static_cast<float>(M_PI))},
};

enum class Depth { kOff, kOn, kFaulty };
const Named<Depth> kDepths[] = {{"off", Depth::kOff}, {"on", Depth::kOn}, {"faulty", Depth::kFaulty}};

// Where the steered generator stands: at the origin, or in the flames.
const Named<float> kSteered[] = {{"origin", 0.0f}, {"fire", 10.0f}};

// Steps of the live fire before a case is drawn; more after the steered
// generator moved, so that particles have come out of it at its new place.
constexpr uint64_t kStepsBetweenCases = 3;
constexpr uint64_t kStepsAfterMoving = 20;

struct Case {
    std::string text;
    SbRotation camera;
    DrawStyle still, moving;
    SoGLRenderAction::TransparencyType transparency;
    float steeredY;
    Depth depth;
};

struct Check {
    std::vector<Case> cases;
    size_t next = 0;               // the case being prepared or drawn
    bool prepared = false;
    uint64_t drawAtStep = 0;       // the case is drawn once the fire has reached this step

    ParticleSystem *system = nullptr;   // start-up's
    Generator *steered = nullptr;       // start-up's origin generator
    toolkit::Window *mainWindow = nullptr;
    toolkit::Viewer *viewer = nullptr;
    ParticlePass *pass = nullptr;        // the program's, from the action's abort callback
    SoGLRenderAction *plain = nullptr;   // owned; lives until exit
    SoOneShotSensor *firstFrameDone = nullptr;   // owned; lives until exit
    SoTimerSensor *ticker = nullptr;             // owned; lives until exit
    uint64_t frames = 0;
    int inPlace = 0;                // frames drawn in place since the last reset
};

Check check;

template <typename T, size_t N>
bool lookUp(const Named<T> (&table)[N], const std::string &name, T &value) {
    for (const Named<T> &entry : table) {
        if (name == entry.name) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

bool readCase(const char *text, Case &result) {
    std::vector<std::string> fields;
    std::string field;
    for (const char *c = text;; ++c) {
        if (*c == ':' || *c == '\0') {
            fields.push_back(field);
            field.clear();
            if (*c == '\0') break;
        } else {
            field += *c;
        }
    }
    result.text = text;
    return fields.size() == 6 && lookUp(kCameras, fields[0], result.camera) &&
           lookUp(kStyles, fields[1], result.still) && lookUp(kStyles, fields[2], result.moving) &&
           lookUp(kTransparencies, fields[3], result.transparency) &&
           lookUp(kSteered, fields[4], result.steeredY) && lookUp(kDepths, fields[5], result.depth);
}

// The program's own callback, counting the frames it drew in place.
SoGLRenderAction::AbortCode countInPlace(void *data) {
    Check &c = *static_cast<Check *>(data);
    const SoGLRenderAction::AbortCode code = onRenderNode(c.pass);
    if (code == SoGLRenderAction::PRUNE) ++c.inPlace;
    return code;
}

// A faulty pass: particleGroup drawn in place whatever the settings.
SoGLRenderAction::AbortCode forceInPlace(void *data) {
    Check &c = *static_cast<Check *>(data);
    SoGLRenderAction *action = c.pass->action;
    if (action->getCurPathTail() != c.pass->particleGroup || action->getCurPathCode() == SoAction::IN_PATH ||
        action->isRenderingTranspPaths() || action->isRenderingDelayedPaths())
        return SoGLRenderAction::CONTINUE;
    drawInPlace(action, c.pass->particleGroup);
    ++c.inPlace;
    return SoGLRenderAction::PRUNE;
}

void prepare(Check &c, const Case &k) {
    toolkit::setDrawStyle(c.viewer, DrawType::still, k.still);
    toolkit::setDrawStyle(c.viewer, DrawType::moving, k.moving);
    toolkit::setTransparencyType(c.viewer, k.transparency);
    toolkit::camera(c.viewer)->orientation = k.camera;
    toolkit::viewAll(c.viewer);
    const bool moves = c.steered->getY() != k.steeredY;
    c.steered->setPosition(0.0f, k.steeredY, 0.0f);
    c.drawAtStep = c.system->stepCount + (moves ? kStepsAfterMoving : kStepsBetweenCases);
}

// action's frame of the viewer's scene, read back as RGBA rows.
std::vector<unsigned char> drawAndRead(Check &c, SoGLRenderAction *action) {
    const SbVec2s size = toolkit::viewportSize(c.viewer);
    action->invalidateState();   // the same start for both actions
    toolkit::renderWith(c.viewer, action);
    std::vector<unsigned char> pixels(static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size[0], size[1], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void drawCase(Check &c, const Case &k) {
    // A frame of the viewer's own first: its near and far planes follow the
    // camera and the fire.
    toolkit::render(c.viewer);
    toolkit::makeCurrent(c.viewer);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);

    SoGLRenderAction *ours = c.pass->action;
    ours->setDelayedObjDepthWrite(k.depth != Depth::kOff);
    if (k.depth == Depth::kFaulty) ours->setAbortCallback(forceInPlace, &c);
    c.inPlace = 0;
    const std::vector<unsigned char> inPlace = drawAndRead(c, ours);
    const int drawnInPlace = c.inPlace;
    ours->setAbortCallback(countInPlace, &c);
    ours->setDelayedObjDepthWrite(FALSE);

    c.plain->setViewportRegion(ours->getViewportRegion());
    c.plain->setCacheContext(ours->getCacheContext());
    c.plain->setTransparencyType(ours->getTransparencyType());
    c.plain->setTransparentDelayedObjectRenderType(ours->getTransparentDelayedObjectRenderType());
    c.plain->setSmoothing(ours->isSmoothing());
    c.plain->setNumPasses(ours->getNumPasses());
    c.plain->setDelayedObjDepthWrite(k.depth == Depth::kOn);
    const std::vector<unsigned char> sorted = drawAndRead(c, c.plain);

    size_t differing = 0, lit = 0;
    for (size_t i = 0; i < sorted.size(); ++i) differing += inPlace[i] != sorted[i];
    for (size_t i = 0; i < sorted.size(); i += 4) lit += (sorted[i] | sorted[i + 1] | sorted[i + 2]) != 0;
    std::printf("%s in_place=%d differing=%zu lit=%zu\n", k.text.c_str(), drawnInPlace, differing, lit);
    std::fflush(stdout);
}

// Every 20 ms: prepares the next case, and draws it once the fire has
// stepped on; closes the window after the last.
void onTick(void *data, SoSensor *) {
    Check &c = *static_cast<Check *>(data);
    if (c.next == c.cases.size()) {
        c.ticker->unschedule();
        toolkit::close(c.mainWindow);
        return;
    }
    const Case &k = c.cases[c.next];
    if (!c.prepared) {
        prepare(c, k);
        c.prepared = true;
    } else if (c.system->stepCount >= c.drawAtStep) {
        drawCase(c, k);
        c.prepared = false;
        ++c.next;
    }
}

// From the delay queue, so after the first frame has been drawn.
void onFirstFrameDone(void *data, SoSensor *) {
    Check &c = *static_cast<Check *>(data);
    c.ticker = new SoTimerSensor(onTick, &c);
    c.ticker->setInterval(SbTime(0.02));
    c.ticker->schedule();
}

void onFrame(void *data, SoGLRenderAction *) {
    Check &c = *static_cast<Check *>(data);
    if (c.frames++ == 0) c.firstFrameDone->schedule();
}

void onViewerShown(void *data, toolkit::Window *mainWindow, toolkit::Viewer *viewer, ParticleSystem &system) {
    Check &c = *static_cast<Check *>(data);
    c.system = &system;
    c.mainWindow = mainWindow;
    c.viewer = viewer;
    for (int32_t g = 0; g < system.generatorCount; ++g) {
        Generator *generator = system.generators[g];
        if (generator->getX() == 0.0f && generator->getY() == 0.0f && generator->getZ() == 0.0f)
            c.steered = generator;
    }
    SoGLRenderAction *action = toolkit::glRenderAction(viewer);
    SoGLRenderAction::SoGLRenderAbortCB *callback = nullptr;
    void *pass = nullptr;
    action->getAbortCallback(callback, pass);
    if (callback != onRenderNode || c.steered == nullptr) {
        std::fprintf(stderr, "quendar_frame_check: the program set up no in-place pass\n");
        std::exit(1);
    }
    c.pass = static_cast<ParticlePass *>(pass);
    action->setAbortCallback(countInPlace, &c);
    action->addPreRenderCallback(onFrame, &c);
    c.plain = new SoGLRenderAction(action->getViewportRegion());
    c.firstFrameDone = new SoOneShotSensor(onFirstFrameDone, &c);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fputs("usage: quendar_frame_check num_of_generators num_of_particles CASE...\n", stderr);
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        Case k;
        if (!readCase(argv[i], k)) {
            std::fprintf(stderr, "quendar_frame_check: cannot read the case %s\n", argv[i]);
            return 2;
        }
        check.cases.push_back(k);
    }
    ProgramHooks hooks{};
    hooks.data = &check;
    hooks.viewerShown = onViewerShown;
    char *programArgs[] = {argv[0], argv[1], argv[2], nullptr};
    int programArgc = 3;
    const int status = runProgram(programArgc, programArgs, &hooks);
    if (status != 0) return status;
    if (check.next != check.cases.size()) {
        std::fprintf(stderr, "quendar_frame_check: the window was closed before the last case\n");
        return 1;
    }
    return 0;
}
