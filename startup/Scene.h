#pragma once
// The scene nodes start-up builds, all in one place: root with its shape
// hints, particleGroup with its complexity, material and the shared
// particleSphere, and each particle's separator and transform. (Each
// generator builds its own subgraph; the keyboard node is the application's.)

class SoSeparator;
class SoSphere;
struct Particle;

// Root of the scene, referenced once, holding the shape hints.
SoSeparator *createRoot();

// The two nodes every particle's subgraph hangs from or shares.
struct ParticleScene {
    SoSeparator *particleGroup;   // held by root
    SoSphere *particleSphere;     // held by every particle's separator
};

// particleGroup with its complexity and material, appended to root; the
// shared particleSphere, not yet a child of anything.
ParticleScene createParticleScene(SoSeparator *root);

// The particle's separator, appended to particleGroup, holding its own
// transform and then the shared sphere. The translation notifies nothing when
// written, and the separator keeps no render or bounding-box cache (its
// content changes every step, and a cache would go stale without the
// notification).
void createParticleNodes(Particle &particle, const ParticleScene &scene);
