#pragma once
// The translucent particles drawn in one pass, where particleGroup stands in
// the traversal, instead of through Coin's sorted pass for SORTED_OBJECT_ADD.
//
// The sorted pass copies the path of every translucent shape, sorts the
// paths by depth and applies each again from the root: with N particles a
// frame costs O(N^2) (each path walks past the particles before it, and each
// path copy audits particleGroup's child list). Drawn in place, a frame costs
// O(N), with the same pixels, for two reasons:
// - with additive blending (GL_SRC_ALPHA, GL_ONE) and no depth writes among
//   the translucent shapes, the order in which they are drawn changes no
//   pixel: each adds a non-negative amount to the colour buffer, clamped,
//   and the depth buffer they are tested against holds only opaque shapes;
// - particleGroup is the last child of root, and root the last thing the
//   viewer draws, so every opaque shape is drawn before the particles, as in
//   the sorted pass.
// The pass draws particleGroup with the state the sorted pass would give its
// shapes: additive blending, depth test LEQUAL, depth writes off. Wherever
// the equivalence is not known to hold (another transparency type or draw
// style chosen in the viewer's popup menu, depth writes among translucent
// shapes, a separate back-face pass, particleGroup not last) Coin draws as
// it always does.
//
// Within the pass each particle's transform is drawn by Coin, and the shared
// sphere is drawn by Coin once a frame into a render cache (the display list
// a separator with renderCaching ON keeps), which every other particle
// calls: the same GL commands, without the cost of Coin's and the GL
// driver's immediate mode for every particle.
//
// The hook is the render action's abort callback, which a separator calls
// before traversing each child: it is Coin's one public place that sees
// particleGroup about to be drawn during the ordinary traversal. A render
// action of our own given to the viewer would not help: a separator calls
// its children's GLRenderBelowPath directly, not through the action's
// method table, so the action would still need this callback.

#include "app/Toolkit.h"

#include <Inventor/actions/SoGLRenderAction.h>

class SoGroup;
class SoSeparator;

struct ParticlePass {
    SoGLRenderAction *action;                  // the viewer's; calls onRenderNode
    const toolkit::Viewer *viewer;             // its draw styles
    const SoGroup *root;                       // held by start-up
    SoSeparator *particleGroup;                // held by root, its last child
};

// Fills pass and makes onRenderNode, given pass, the abort callback of the
// viewer's render action. pass must outlive every frame the viewer draws.
void startParticlePass(ParticlePass &pass, toolkit::Viewer *viewer, const SoGroup *root,
                       SoSeparator *particleGroup);

// True when particleGroup, about to be traversed by pass.action, may be drawn
// in place: its pixels then equal those of Coin's sorted pass.
bool inPlaceMatchesSorted(const ParticlePass &pass);

// Draws particleGroup now, during action's traversal, with the state that
// action's sorted pass gives translucent shapes: additive blending, and the
// depth writes that action allows among them (getDelayedObjDepthWrite).
void drawInPlace(SoGLRenderAction *action, SoSeparator *particleGroup);

// The abort callback; data is the ParticlePass. Draws particleGroup in place
// and prunes it from Coin's traversal when inPlaceMatchesSorted holds;
// lets Coin go on everywhere else.
SoGLRenderAction::AbortCode onRenderNode(void *data);
