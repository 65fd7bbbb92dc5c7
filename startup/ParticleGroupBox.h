#pragma once
// particleGroup's bounding box from the particle store instead of a walk
// over every particle's separator, transform and sphere.
//
// A viewer places its near and far planes around the scene's bounding box
// before every frame (SoQt's auto-clipping applies an SoGetBoundingBoxAction
// to its scene): with N particles that walk pushes and pops the state N
// times and merges N transformed boxes. Every position it reads is in the
// store already. Once registered, every SoGetBoundingBoxAction that meets
// particleGroup takes its box from groupBoxFromStore, at most once a step,
// and never enters it.
//
// The result must be the walk's to the bit, or the near and far planes (and
// with them the frames' depth values) would move. Coin merges two boxes
// with translations by trying each one's frame and keeping the smaller
// volume (SbXfBox3f::extendBy): a path-dependent sequence of float
// operations, which groupBoxFromStore repeats particle by particle in index
// order, written out for the matrices a particle's SoTransform makes (a
// translation alone). It answers only where those operations are exactly
// what Coin computes: finite positions with no zero coordinate (a zero's
// sign would depend on Coin's identity shortcuts), and no zero offset met
// by a zero bound. Elsewhere, and for any action it does not cover (a path,
// camera space), Coin walks as always.
// tests/unit/startup/particle_group_box_test.cpp holds both against each other.

#include <Inventor/SbVec3f.h>

#include <cstdint>

class SoSeparator;
class SoSphere;
struct ParticleSystem;

// The box as Coin's walk leaves it for particleGroup: bounds in the frame
// of a translation, and the mean of the particles' centres.
struct GroupBox {
    SbVec3f min, max;      // in the frame translated by frame
    SbVec3f frame;         // the box's transform: a translation by frame
    SbVec3f center;        // the particles' positions summed in index order, times 1 / count
};

// The box of system's particles (all capacity of them, in index order), each
// a sphere of radius around its position, as the walk computes it. False
// when the walk's operations could not be repeated exactly (see above) or
// there are no particles.
bool groupBoxFromStore(const ParticleSystem &system, float radius, GroupBox &box);

// From now on every SoGetBoundingBoxAction takes particleGroup's box from
// system, for as long as particleGroup holds exactly the nodes start-up gave
// it (the complexity, the material, then each particle's separator in index
// order) with sphere as every particle's shape. One particleGroup at a time:
// a later call replaces an earlier one.
void boxFromStore(SoSeparator *particleGroup, const SoSphere *sphere, const ParticleSystem &system);

// Ends boxFromStore for particleGroup, when it is the one registered.
void stopBoxFromStore(const SoSeparator *particleGroup);
