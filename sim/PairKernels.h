#pragma once
// The step's pair forces, read from the bucket positions.
// They give the bits of the pair law as written (the straightforward step's
// pair force): the same candidates in the same order, the same correctly
// rounded double operations, the force sums added one pair at a time in list
// order and rounded to float each time. Only the work around them is
// arranged for speed: the distance filter reads each bucket's positions from
// consecutive memory and runs four (AVX2) or eight (AVX-512) candidates at a
// time in vector registers, the square root and the powers run only for the
// pairs inside the cut-off, and the sums of two particles run side by side
// where they do not depend on each other.

#include "grid/SpatialHashGrid.h"

#include <cstdint>

class SbVec3f;
struct BucketPositions;
struct Particle;

namespace pair_kernels {
// The kernel sets, by the instruction set they need: baseline, what every
// processor runs: a scalar filter, and factors two at a time with SSE2 where
// the compiler targets it (always on x86-64), else in plain scalar
// operations (arm64 and every other processor); avx2, filter and
// factors four at a time with AVX2 and FMA; avx512, whose filter takes eight
// candidates at a time with AVX-512 (its factors are avx2's). All give the
// same bits. Each particle system runs the widest the processor has unless
// told otherwise; tests run the others beside it to show that they agree.
enum class Kernels { baseline, avx2, avx512 };
// Whether the processor has the set (detected once, on first use).
bool kernelsAvailable(Kernels kernels);
// The widest set the processor has that is no wider than wanted: a set that
// is not there falls back to the next narrower one.
Kernels usableKernels(Kernels wanted);
}  // namespace pair_kernels

// Lanes the avx2 kernels take at once; their factors are formed for whole
// groups of this many, past a list's end.
constexpr int32_t kAvx2Lanes = 4;
// Lanes the avx512 filter takes at once.
constexpr int32_t kAvx512Lanes = 8;
// Slots a list keeps past its end for the widest group's stores.
constexpr int32_t kPairSlack = kAvx512Lanes;

// One particle's pairs inside the cut-off, in list order, with their factors:
// about 10 KB, kept on the caller's stack.
struct PairList {
    alignas(64) int32_t slot[kMaxNeighbours + kPairSlack];     // their slots in the bucket positions
    alignas(64) double squared[kMaxNeighbours + kPairSlack];   // their squared distances
    alignas(64) double factor[kMaxNeighbours + kPairSlack];    // their pair factors
    int32_t kept;                                              // entries listed
    // Where the partner's entries fall among the listed ones, ascending (at
    // most one per visit of its bucket): the partner's position is not final
    // yet when the list is made, so its entries are measured when the sums
    // reach them.
    int32_t deferredAt[27];
    int32_t deferredCount;
};

// Fills bucketPositions from the grid just built: each bucket's entries in turn, at
// their particles' positions.
void arrangeByBucket(const SpatialHashGrid &grid, const Particle *particles, int32_t activeCount,
                     BucketPositions &bucketPositions);

// Lists the pairs of the particle at p, index self, from the grid's 27 cells
// around p, leaving out self and deferring partner (-1 for none), both by
// index, with the given kernels, which the processor must have.
void listPairs(const SpatialHashGrid &grid, const BucketPositions &bucketPositions, int32_t self, int32_t partner,
               const SbVec3f &p, pair_kernels::Kernels kernels, PairList &out);

// Adds a's forces to forceA, and b's to forceB up to b's first deferred entry,
// the two sums side by side. Returns how many of b's entries were added.
int32_t addBoth(const PairList &a, const SbVec3f &pa, SbVec3f &forceA, const PairList &b,
                const SbVec3f &pb, SbVec3f &forceB, const BucketPositions &bucketPositions);

// Adds list's forces from entry `from` on, measuring the deferred entries of
// the partner at partnerPosition, where it ends this step.
void addRest(const PairList &list, int32_t from, const SbVec3f &partnerPosition, const SbVec3f &p,
             SbVec3f &force, const BucketPositions &bucketPositions);

namespace pair_kernels {
// The pair factors of the given kernels, which the processor must have, for
// d2[0 .. n-1] each inside the cut-off: what the step multiplies each pair's
// offsets by.
void pairFactorsBatch(const double *d2, double *k, int32_t n, Kernels kernels);
}  // namespace pair_kernels
