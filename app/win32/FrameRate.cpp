#include "app/win32/FrameRate.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/system/gl.h>

#include <cstdio>

namespace {

// Seconds of frames in one figure. Usual 1: steady enough to read, fresh
// enough to follow a change.
constexpr double kPeriodSeconds = 1.0;

// Height of the text and its distance from the lower left corner, pixels at
// 96 DPI. Usual 18 and 10: glyphs about 12 pixels high, readable over the
// fire without covering it.
constexpr float kTextHeight = 18.0f;
constexpr float kMargin = 10.0f;

// The typeface, a sans serif that Windows and Wine both have, drawn by
// the system at the size asked (its outlines as Coin's SoText3 fills them
// show seams).
constexpr char kTypeface[] = "Tahoma";

template <typename Field, typename Value>
void setIfChanged(Field &field, const Value &value) {
    if (field.getValue() != value) field.setValue(value);
}

}  // namespace

FrameRate createFrameRate(uint32_t cacheContext) {
    FrameRate rate{};
    rate.root = new SoSeparator;
    rate.root->ref();
    rate.root->renderCaching = SoSeparator::OFF;
    rate.camera = new SoOrthographicCamera;
    rate.camera->viewportMapping = SoCamera::LEAVE_ALONE;
    rate.camera->nearDistance = 0.5f;
    rate.camera->farDistance = 1.5f;
    rate.root->addChild(rate.camera);
    SoLightModel *unlit = new SoLightModel;
    unlit->model = SoLightModel::BASE_COLOR;
    rate.root->addChild(unlit);
    SoBaseColor *yellow = new SoBaseColor;
    yellow->rgb.setValue(1.0f, 1.0f, 0.0f);
    rate.root->addChild(yellow);
    rate.place = new SoTranslation;
    rate.root->addChild(rate.place);
    rate.font = new SoFont;
    rate.font->name = kTypeface;
    rate.root->addChild(rate.font);
    rate.text = new SoText2;
    rate.text->string.setValue("-- fps");
    rate.root->addChild(rate.text);
    rate.action = new SoGLRenderAction(SbViewportRegion(1, 1));
    rate.action->setCacheContext(cacheContext);
    return rate;
}

void destroyFrameRate(FrameRate &rate) {
    delete rate.action;
    if (rate.root != nullptr) rate.root->unref();
    rate = FrameRate{};
}

void countFrame(FrameRate &rate, const SbTime &now) {
    if (rate.periodStart == SbTime::zero()) {
        rate.periodStart = now;
        rate.frames = 0;
        return;
    }
    ++rate.frames;
    const double seconds = (now - rate.periodStart).getValue();
    if (seconds < kPeriodSeconds) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f fps", static_cast<double>(rate.frames) / seconds);
    rate.text->string.setValue(text);
    rate.periodStart = now;
    rate.frames = 0;
}

void drawFrameRate(FrameRate &rate, const SbVec2s &size, float scale) {
    if (!rate.shown || size[0] <= 0 || size[1] <= 0) return;
    const float width = size[0];
    const float height = size[1];
    setIfChanged(rate.camera->position, SbVec3f(width / 2.0f, height / 2.0f, 1.0f));
    setIfChanged(rate.camera->height, height);
    setIfChanged(rate.camera->aspectRatio, width / height);
    setIfChanged(rate.place->translation, SbVec3f(kMargin * scale, kMargin * scale, 0.0f));
    setIfChanged(rate.font->size, kTextHeight * scale);
    rate.action->setViewportRegion(SbViewportRegion(size));
    // Coin's actions remember the GL state they left, and trust it at their
    // next frame: this one's changes are undone, and what the scene's
    // action did since is not taken for this one's.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glClear(GL_DEPTH_BUFFER_BIT);   // over the scene, whatever its depth
    rate.action->invalidateState();
    rate.action->apply(rate.root);
    glPopClientAttrib();
    glPopAttrib();
}
