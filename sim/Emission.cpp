#include "generator/Generator.h"
#include "sim/Constants.h"
#include "sim/Emission.h"
#include "sim/ParticleSystem.h"
#include "sim/PortableTrig.h"
#include "sim/Random.h"
#include "sim/Rotation.h"

float emissionPolarAngle(int32_t draw, float spread) { return rangeOfDraw(draw, -spread, spread); }

double emissionAzimuth(int32_t draw) { return static_cast<double>(draw) * static_cast<double>(kAzimuthScale); }

void emitParticle(Particle &particle, const Generator &generator) {
    // Four draws, in this order: polar angle, azimuth, speed, lifetime.
    const float theta = emissionPolarAngle(randomInt(), generator.spread);
    const double phi = emissionAzimuth(randomInt());

    // The same sine and cosine on every machine and C runtime.
    const double sinTheta = portableSin(static_cast<double>(theta));
    SbVec3f d(static_cast<float>(sinTheta * portableCos(phi)),
              static_cast<float>(sinTheta * portableSin(phi)),
              static_cast<float>(portableCos(static_cast<double>(theta))));
    rotateVector(generator.orientation, d);   // local +Z onto the generator's direction

    const SbVec3f &origin = generator.position;
    particle.position.setValue(
        static_cast<float>(static_cast<double>(origin[0]) + kEmissionOffset * static_cast<double>(d[0])),
        static_cast<float>(static_cast<double>(origin[1]) + kEmissionOffset * static_cast<double>(d[1])),
        static_cast<float>(static_cast<double>(origin[2]) + kEmissionOffset * static_cast<double>(d[2])));

    const float speed = randomRange(generator.minSpeed, generator.maxSpeed);
    d *= speed;   // float products, each exact in double and rounded once
    particle.velocity = d;

    particle.mass = kEmissionMass;
    particle.lifetime = static_cast<float>(
        kBaseLifetime + static_cast<double>(randomInt()) * static_cast<double>(kLifetimeScale));
}

void ParticleSystem::respawn(Particle &particle) {
    nextGenerator = (nextGenerator + 1) % generatorCount;
    emitParticle(particle, *generators[nextGenerator]);
}
