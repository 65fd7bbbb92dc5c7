#pragma once
// Start-up's generator layout: one, two or three generators that differ only
// in their position, the one at the origin created last.

#include <cstdint>

class SoSeparator;
struct Generator;
struct ParticleSystem;

// The generator counts start-up has a layout for: 1 .. kMaxGenerators.
bool acceptedGeneratorCount(int32_t numGenerators);

// The generator layout for 1, 2 or 3 generators: each constructed, appended
// to root and registered, the origin one last. Returns the origin generator.
// Requires acceptedGeneratorCount(numGenerators).
Generator *createGenerators(int32_t numGenerators, SoSeparator *root, ParticleSystem &system);
