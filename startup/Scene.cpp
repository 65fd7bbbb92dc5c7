/*
 * Builds the scene nodes. createRoot makes the root with shape hints. createParticleScene adds
 * particleGroup with complexity and material, and makes the shared sphere. createParticleNodes
 * appends one separator per particle, holding its transform and that sphere. particleGroup's
 * children end up as complexity, material, then the particle separators in call order.
 */
#include "startup/Scene.h"

#include "sim/ParticleSystem.h"
#include "startup/Constants.h"

#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

SoSeparator *createRoot() {
    SoSeparator *root = new SoSeparator;
    // The root's single reference belongs to the caller. Every node added below is kept alive by
    // its parent.
    root->ref();
    SoShapeHints *hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::SOLID;
    root->addChild(hints);
    return root;
}

ParticleScene createParticleScene(SoSeparator *root) {
    ParticleScene result;
    result.particleGroup = new SoSeparator;
    root->addChild(result.particleGroup);

    SoComplexity *complexity = new SoComplexity;
    complexity->value = kParticleComplexity;
    result.particleGroup->addChild(complexity);

    // The sphere is not added to particleGroup. Each particle separator takes it as a child, so
    // all particles share one node.
    result.particleSphere = new SoSphere;
    result.particleSphere->radius = kParticleRadius;

    SoMaterial *material = new SoMaterial;
    material->diffuseColor.setValue(kParticleColour[0], kParticleColour[1], kParticleColour[2]);
    material->transparency = kParticleTransparency;
    result.particleGroup->addChild(material);
    return result;
}

void createParticleNodes(Particle &particle, const ParticleScene &scene) {
    particle.separator = new SoSeparator;
    particle.separator->renderCaching = SoSeparator::OFF;
    particle.separator->boundingBoxCaching = SoSeparator::OFF;
    scene.particleGroup->addChild(particle.separator);
    particle.transform = new SoTransform;
    // Writing the translation then sends no notification. Startup notifies the scene once after
    // each step instead.
    particle.transform->translation.enableNotify(FALSE);
    particle.separator->addChild(particle.transform);
    particle.separator->addChild(scene.particleSphere);
}
