#pragma once
// Whether the machine can hold a fire of a given size, asked before anything
// large is allocated: the particles' scene nodes are allocated one by one, and
// a count the machine cannot hold is refused at once instead of deep into
// the node building.

#include <cstddef>
#include <cstdint>

// Bytes the particle records and their scene nodes take for numParticles, or
// 0 when that does not fit in size_t.
std::size_t fireMemoryBytes(int32_t numParticles);

// Bytes this process may still take: the memory available on the machine as
// /proc/meminfo reports it (MemAvailable), else the free physical pages; on
// Windows the available physical memory (GlobalMemoryStatusEx), at most the
// address space left. SIZE_MAX when none of these can be read.
std::size_t availableBytes();
