/*
 * Places 1 to 3 generators that share direction, spread and speeds and differ only in x. Each is
 * attached to the root and registered with the system. The origin generator is always created last
 * and returned.
 */
#include "startup/GeneratorLayout.h"

#include "generator/Generator.h"
#include "sim/ParticleSystem.h"
#include "startup/Constants.h"

#include <Inventor/nodes/SoSeparator.h>

namespace {

// Only three positions exist: the origin and one on each side.
static_assert(kMaxGenerators == 3, "the layout places three generators at most");

Generator *addLayoutGenerator(float x, SoSeparator *root, ParticleSystem &system) {
    Generator *generator = new Generator(x, 0.0f, 0.0f, kGeneratorDirection[0], kGeneratorDirection[1],
                                         kGeneratorDirection[2], kGeneratorSpread,
                                         kGeneratorMinSpeed, kGeneratorMaxSpeed);
    // Each generator's separator goes into the root in creation order.
    root->addChild(generator->separator);
    system.addGenerator(generator);
    return generator;
}

}  // namespace

bool acceptedGeneratorCount(int32_t numGenerators) {
    return numGenerators >= 1 && numGenerators <= kMaxGenerators;
}

Generator *createGenerators(int32_t numGenerators, SoSeparator *root, ParticleSystem &system) {
    // Three generators give the order −20, +20, 0, and two give +20, 0.
    if (numGenerators >= 3) addLayoutGenerator(-kSideGeneratorX, root, system);
    if (numGenerators >= 2) addLayoutGenerator(kSideGeneratorX, root, system);
    return addLayoutGenerator(0.0f, root, system);
}
