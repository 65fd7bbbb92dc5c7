#include "startup/WarmUp.h"

void warmUp(ParticleSystem &system) {
    warmUpWith(system, [](ParticleSystem &s) { s.step(); });
}
