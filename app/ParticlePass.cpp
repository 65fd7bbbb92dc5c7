#include "app/ParticlePass.h"

#include <Inventor/SbVec2f.h>
#include <Inventor/caches/SoGLRenderCache.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoGLLazyElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

namespace {

// Coin's drawing of the shared particle sphere, recorded once a frame in a
// render cache (the display list a separator with renderCaching ON keeps)
// and called for every particle after the first.
struct SphereCache {
    SoGLRenderCache *cache = nullptr;   // one reference, dropped at the end of the frame
    SoNode *sphere = nullptr;           // the sphere it draws
    bool failed = false;                // the sphere would not be cached: drawn by Coin
};

// Draws sphere through Coin into a new render cache, and draws the cache:
// the order of calls of SoSeparator::GLRenderBelowPath building its cache.
void recordSphere(SoGLRenderAction *action, SoNode *sphere, SphereCache &sphereCache) {
    SoState *state = action->getState();
    SoGLRenderCache *cache = new SoGLRenderCache(state);
    cache->ref();
    const SbBool invalidBefore = SoCacheElement::setInvalid(FALSE);
    state->push();
    SoCacheElement::set(state, cache);
    SoGLLazyElement::beginCaching(state, cache->getPreLazyState(), cache->getPostLazyState());
    cache->open(state);
    sphere->GLRenderBelowPath(action);
    state->pop();
    cache->close();   // and calls it
    SoGLLazyElement::endCaching(state);
    if (SoCacheElement::setInvalid(invalidBefore)) {
        SoCacheElement::setInvalid(TRUE);
        cache->unref(state);
        sphereCache.failed = true;
        return;
    }
    sphereCache.cache = cache;
    sphereCache.sphere = sphere;
}

// Calls the cache when the state is the one it was recorded in, but for the
// model matrix, as SoGLCacheList::call does; false when it cannot.
bool callSphere(SoGLRenderAction *action, SoNode *sphere, const SphereCache &sphereCache) {
    SoState *state = action->getState();
    SoGLRenderCache *cache = sphereCache.cache;
    if (cache == nullptr || sphere != sphereCache.sphere || !cache->isValid(state) ||
        !SoGLLazyElement::preCacheCall(state, cache->getPreLazyState()))
        return false;
    SoGLLazyElement::getInstance(state)->send(state, SoLazyElement::ALL_MASK);
    cache->call(state);
    SoGLLazyElement::postCacheCall(state, cache->getPostLazyState());
    return true;
}

// A particle's separator (exactly an SoSeparator holding exactly an
// SoTransform and an SoSphere) drawn as such a separator with no render
// cache and no bounding box cache draws itself, its transform by Coin, its
// sphere from sphereCache; false for any other node.
bool drawParticle(SoGLRenderAction *action, SoNode *node, SphereCache &sphereCache) {
    if (node->getTypeId() != SoSeparator::getClassTypeId()) return false;
    SoSeparator *separator = static_cast<SoSeparator *>(node);
    if (separator->getNumChildren() != 2) return false;
    SoNode *transform = separator->getChild(0);
    SoNode *sphere = separator->getChild(1);
    if (transform->getTypeId() != SoTransform::getClassTypeId() ||
        sphere->getTypeId() != SoSphere::getClassTypeId())
        return false;

    SoState *state = action->getState();
    state->push();
    action->pushCurPath(0, transform);
    transform->GLRenderBelowPath(action);
    action->popPushCurPath(1, sphere);
    if (sphereCache.cache == nullptr && !sphereCache.failed)
        recordSphere(action, sphere, sphereCache);
    else if (!callSphere(action, sphere, sphereCache))
        sphere->GLRenderBelowPath(action);
    action->popCurPath();
    state->pop();
    return true;
}

}  // namespace

void startParticlePass(ParticlePass &pass, toolkit::Viewer *viewer, const SoGroup *root,
                       SoSeparator *particleGroup) {
    pass.action = toolkit::glRenderAction(viewer);
    pass.viewer = viewer;
    pass.root = root;
    pass.particleGroup = particleGroup;
    pass.action->setAbortCallback(onRenderNode, &pass);
}

bool inPlaceMatchesSorted(const ParticlePass &pass) {
    using toolkit::DrawStyle;
    using toolkit::DrawType;
    const SoGLRenderAction &action = *pass.action;

    // During the ordinary traversal only, not while Coin applies paths.
    const SoAction::PathCode code = action.getCurPathCode();
    if (code != SoAction::NO_PATH && code != SoAction::BELOW_PATH) return false;
    if (action.isRenderingTranspPaths() || action.isRenderingDelayedPaths()) return false;

    // Sorted, additive, one pass per shape, no depth writes: order-free.
    if (SoShapeStyleElement::getTransparencyType(action.getState()) != SoGLRenderAction::SORTED_OBJECT_ADD)
        return false;
    if (action.getDelayedObjDepthWrite()) return false;
    if (action.getTransparentDelayedObjectRenderType() != SoGLRenderAction::ONE_PASS) return false;

    // The viewer draws the scene as it is, still and while moving; its other
    // draw styles override the scene's state or draw it twice.
    if (toolkit::drawStyle(pass.viewer, DrawType::still) != DrawStyle::asIs) return false;
    const DrawStyle moving = toolkit::drawStyle(pass.viewer, DrawType::moving);
    if (moving != DrawStyle::sameAsStill && moving != DrawStyle::asIs) return false;

    // Every opaque shape comes before particleGroup.
    const int count = pass.root->getNumChildren();
    return count > 0 && pass.root->getChild(count - 1) == pass.particleGroup;
}

void drawInPlace(SoGLRenderAction *action, SoSeparator *particleGroup) {
    SoState *state = action->getState();
    state->push();
    // Translucent shapes are drawn as they come, blended (GL_SRC_ALPHA,
    // GL_ONE): the blending the sorted pass sets up for SORTED_OBJECT_ADD.
    SoShapeStyleElement::setTransparencyType(state, SoGLRenderAction::ADD);
    // The depth state the sorted pass draws with.
    if (!action->getDelayedObjDepthWrite())
        SoDepthBufferElement::set(state, TRUE, FALSE, SoDepthBufferElement::LEQUAL, SbVec2f(0.0f, 1.0f));

    // particleGroup's children as its separator draws them, but for its
    // render cache and its culling test, which change no pixel (and which
    // its content, changed every step, keeps from working anyway).
    SphereCache sphereCache;
    const int count = particleGroup->getNumChildren();
    action->pushCurPath();
    for (int i = 0; i < count && !action->hasTerminated(); ++i) {
        SoNode *child = particleGroup->getChild(i);
        action->popPushCurPath(i, child);
        if (!drawParticle(action, child, sphereCache)) child->GLRenderBelowPath(action);
    }
    action->popCurPath();
    if (sphereCache.cache != nullptr) sphereCache.cache->unref(state);
    state->pop();
}

SoGLRenderAction::AbortCode onRenderNode(void *data) {
    const ParticlePass &pass = *static_cast<const ParticlePass *>(data);
    if (pass.action->getCurPathTail() != pass.particleGroup || !inPlaceMatchesSorted(pass))
        return SoGLRenderAction::CONTINUE;
    drawInPlace(pass.action, pass.particleGroup);
    // particleGroup is root's last child: skipping the rest of root skips
    // nothing else.
    return SoGLRenderAction::PRUNE;
}
