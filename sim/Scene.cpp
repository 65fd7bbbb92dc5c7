/*
 * Builds the fire's scene graph. The root is returned holding one reference and carries the shape
 * hints. The particle group under it holds the shared complexity and material. Each particle then
 * gets its own separator with its own transform and the single shared sphere.
 */
#include "sim/Scene.h"

#include "sim/ParticleSystem.h"

#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

SoSeparator *createRoot() {
    SoSeparator *root = new SoSeparator;
    // This reference belongs to the caller, and releaseFire drops it. Nodes added under the root
    // live as long as the root does.
    root->ref();
    SoShapeHints *hints = new SoShapeHints;
    // Counterclockwise, solid shapes let the toolkit skip the back faces of each sphere.
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::SOLID;
    root->addChild(hints);
    return root;
}

ParticleGroup createParticleGroup(SoSeparator *root) {
    ParticleGroup result;
    result.group = new SoSeparator;
    root->addChild(result.group);

    SoComplexity *complexity = new SoComplexity;
    complexity->value = 0.1f;
    result.group->addChild(complexity);

    // The sphere is not added to the group here. Each particle's separator adds it as a child, so
    // every particle draws this one node.
    result.sphere = new SoSphere;
    result.sphere->radius = 2.0f;

    SoMaterial *material = new SoMaterial;
    material->diffuseColor.setValue(1.0f, 0.3f, 0.0f);
    material->transparency = 0.6f;
    // Complexity and material come before any particle separator, so they apply to every particle
    // that follows them in the group.
    result.group->addChild(material);
    return result;
}

void createParticleNodes(Particle &particle, const ParticleGroup &particleGroup) {
    particle.separator = new SoSeparator;
    // Caching is off because this separator's transform changes every step.
    particle.separator->renderCaching = SoSeparator::OFF;
    particle.separator->boundingBoxCaching = SoSeparator::OFF;
    particleGroup.group->addChild(particle.separator);
    particle.transform = new SoTransform;
    // Per-step writes to the translation notify nothing; the step touches a single node instead.
    particle.transform->translation.enableNotify(FALSE);
    particle.separator->addChild(particle.transform);
    particle.separator->addChild(particleGroup.sphere);
}
