#pragma once
// Emission: a particle (re)started from a generator with a random direction
// inside its cone, a random speed and a random lifetime
// (ParticleSystem::respawn picks the generator).

struct Generator;
struct Particle;

// Re-initialises position, velocity, mass and lifetime from the generator;
// draws exactly four random values. force and the node references are kept.
void emitParticle(Particle &particle, const Generator &generator);
