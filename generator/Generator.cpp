/*
 * Builds a generator's scene subgraph: a separator holding a transform, a material and a sphere,
 * drawn at the generator's position in its fixed colour. It also keeps the emission parameters:
 * position, direction, the rotation from local +Z onto that direction, the spread, and the speed
 * range. The setters keep these values and the subgraph in step.
 */
#include "generator/Generator.h"

#include "generator/Constants.h"

#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

namespace {
const SbVec3f kLocalAxis(0.0f, 0.0f, 1.0f);   // emission is built around +Z
}  // namespace

Generator::Generator(float x, float y, float z, float dirX, float dirY, float dirZ,
                     float spreadRadians, float lowestSpeed, float highestSpeed)
    : position(x, y, z), direction(dirX, dirY, dirZ) {
    // Emission builds each direction around local +Z and rotates it by this orientation, so the
    // cone points along direction.
    orientation.setValue(kLocalAxis, direction);
    spread = spreadRadians;
    minSpeed = lowestSpeed;
    maxSpeed = highestSpeed;

    separator = new SoSeparator;

    transform = new SoTransform;
    transform->translation.setValue(position[0], position[1], position[2]);
    // Children apply in order, so the transform and material must come before the sphere to move
    // and colour it.
    separator->addChild(transform);

    material = new SoMaterial;
    material->diffuseColor.setValue(kGeneratorColour[0], kGeneratorColour[1], kGeneratorColour[2]);
    separator->addChild(material);

    sphere = new SoSphere;
    sphere->radius = kGeneratorRadius;
    separator->addChild(sphere);
}

void Generator::setPosition(float x, float y, float z) {
    position.setValue(x, y, z);
    // Both are written because emission reads position while the sphere is drawn at the
    // translation; writing only one would split them apart.
    transform->translation.setValue(x, y, z);
}

void Generator::setDirection(float x, float y, float z) {
    direction.setValue(x, y, z);
    // Without recomputing the orientation, emission would keep using the old cone.
    orientation.setValue(kLocalAxis, direction);
}

void Generator::setSpread(float spreadRadians) { spread = spreadRadians; }

void Generator::setSpeedRange(float lowestSpeed, float highestSpeed) {
    minSpeed = lowestSpeed;
    maxSpeed = highestSpeed;
}
