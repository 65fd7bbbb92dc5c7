#include "app/ParticlePass.h"

#include <Inventor/SbVec2f.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoNode.h>

void startParticlePass(ParticlePass &pass, toolkit::ExaminerViewer *viewer, const SoGroup *root,
                       SoNode *particleGroup) {
    pass.action = viewer->getGLRenderAction();
    pass.viewer = viewer;
    pass.root = root;
    pass.particleGroup = particleGroup;
    pass.action->setAbortCallback(onRenderNode, &pass);
}

bool inPlaceMatchesSorted(const ParticlePass &pass) {
    using Viewer = toolkit::ExaminerViewer;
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
    if (pass.viewer->getDrawStyle(Viewer::STILL) != Viewer::VIEW_AS_IS) return false;
    const Viewer::DrawStyle moving = pass.viewer->getDrawStyle(Viewer::INTERACTIVE);
    if (moving != Viewer::VIEW_SAME_AS_STILL && moving != Viewer::VIEW_AS_IS) return false;

    // Every opaque shape comes before particleGroup.
    const int count = pass.root->getNumChildren();
    return count > 0 && pass.root->getChild(count - 1) == pass.particleGroup;
}

void drawInPlace(SoGLRenderAction *action, SoNode *particleGroup) {
    SoState *state = action->getState();
    state->push();
    // Translucent shapes are drawn as they come, blended (GL_SRC_ALPHA,
    // GL_ONE): the blending the sorted pass sets up for SORTED_OBJECT_ADD.
    SoShapeStyleElement::setTransparencyType(state, SoGLRenderAction::ADD);
    // The depth state the sorted pass draws with.
    if (!action->getDelayedObjDepthWrite())
        SoDepthBufferElement::set(state, TRUE, FALSE, SoDepthBufferElement::LEQUAL, SbVec2f(0.0f, 1.0f));
    particleGroup->GLRenderBelowPath(action);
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
