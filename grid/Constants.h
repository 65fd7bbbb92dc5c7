#pragma once
// Constants of the spatial hash grid. Every one of them decides which
// particles a query lists, and so every position of the fire: changing any
// changes the output bytes.

#include <cstdint>

// Buckets the cells are hashed into. Usual 311, a prime. More buckets share
// fewer distant cells per bucket but cost memory and clearing time; fewer
// make more distant particles crowd each query.
constexpr int32_t kBucketCount = 311;

// Entries one bucket holds. Usual 40; the 41st insert of a step is dropped
// and that particle is listed by no query. Dense fires (thousands of
// particles per generator) fill buckets: a smaller value drops more.
constexpr int32_t kBucketCapacity = 40;

// Entries one query lists at most. Usual 400, ten full buckets; bounds the
// pair work per particle. The dx = +1 layer of cells loses entries first.
constexpr int32_t kMaxNeighbours = 400;

// Per-axis hash multipliers, primes, and the offset added to each cell
// coordinate first. Usual 786059 (x), 898727 (y), 999983 (z) and 1000; the
// terms wrap in 32 bits. Other values hash other cells together.
constexpr uint32_t kHashMultiplierX = 786059u;
constexpr uint32_t kHashMultiplierY = 898727u;
constexpr uint32_t kHashMultiplierZ = 999983u;
constexpr uint32_t kHashCellOffset = 1000u;
