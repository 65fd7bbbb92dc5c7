/*
 * Runs warmUpWith, with each pass taking one ParticleSystem::step.
 */
#include "sim/WarmUp.h"

void warmUp(ParticleSystem &system) {
    warmUpWith(system, [](ParticleSystem &s) { s.step(); });
}

void notifyAfterEachStep(ParticleSystem &system, SoNode *node) { system.notifyNode = node; }
