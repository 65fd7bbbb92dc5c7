#pragma once
// Emission: a particle (re)started from a generator with a random direction
// inside its cone, a random speed and a random lifetime
// (ParticleSystem::respawn picks the generator).

#include <cstdint>

struct Generator;
struct Particle;

// Re-initialises position, velocity, mass and lifetime from the generator;
// draws exactly four random values. force and the node references are kept.
void emitParticle(Particle &particle, const Generator &generator);

// The angles of an emission, radians, from their draws (0 .. 32767): the
// polar angle from the generator's direction, within +-spread, and the
// azimuth around it, in [0, 2 pi).
float emissionPolarAngle(int32_t draw, float spread);
double emissionAzimuth(int32_t draw);
