#pragma once
// The fixed time step (ParticleSystem::step) and its parts: a particle's
// update around its pair forces, the force clamp, and the timer callback.

#include "sim/ParticleSystem.h"

class SbVec3f;
class SoNode;
class SoSensor;

// Limits each force component on its own, x, then y, then z: x and z to
// -4..4, y to -2..4. A value on a limit stays; a not-a-number stays.
void clampForce(SbVec3f &force);

// A particle's update in a step, around its pair forces. Before them:
// re-emitted (respawn) when its lifetime is over, its force reset to the
// upward one.
void beginUpdate(ParticleSystem &system, Particle &particle);
// After them: the force clamped, the velocity and then the position
// integrated over dt, the position shown by its transform (when it has one),
// the lifetime shortened by dt.
void finishUpdate(Particle &particle, double dt);

// From now on every step touches node once at its end (the particles' own
// writes notify nothing): a viewer of node redraws once per step. Called after
// the warm-up, which nothing watches.
void notifyAfterEachStep(ParticleSystem &system, SoNode *node);

// Timer callback: data is the ParticleSystem; the sensor is ignored.
void onTimer(void *data, SoSensor *sensor);
