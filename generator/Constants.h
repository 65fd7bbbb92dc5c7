#pragma once
// Constants of a generator's look. Emission reads none of them.

// Radius of the generator's sphere, world units. Usual 4.0; emission starts
// particles 4.5 from the centre, so a radius of 4.5 or more would hide new
// particles inside the sphere.
constexpr float kGeneratorRadius = 4.0f;

// Diffuse colour of the sphere, RGB 0..1. Usual orange (1.0, 0.7, 0.0),
// set apart from the particles' (1.0, 0.3, 0.0).
constexpr float kGeneratorColour[3] = {1.0f, 0.7f, 0.0f};
