#pragma once
// The warm-up's result kept between runs: a start whose key matches an
// entry of the cache folder (CacheFolder.h) loads it instead of running the
// warm-up, and ends in the very bytes the warm-up would have left.
//
// The key is what decides the result and nothing else: the generator count
// and the particle count (not what runs after the warm-up, so the two
// programs share entries), kWarmUpFormatVersion, and the fingerprint of the
// simulation, a SHA-256 the build takes of the sources that decide a
// warm-up (grid/, generator/, sim/, the start-up's constants, layout,
// sequence, warm-up and this format) and of Coin's version: any change to
// the step, to emission or to a constant changes it, so an old result is
// never loaded by a build that would compute another.
//
// An entry, in the writer's byte order (the mark tells a reader with
// another; such a file is refused, not converted):
//   offset  bytes  what
//        0      8  kWarmUpMagic
//        8      4  uint32 kByteOrderMark as written
//       12      4  uint32 kWarmUpFormatVersion
//       16     64  the fingerprint, 64 hexadecimal characters
//       80      4  int32 generators
//       84      4  int32 particles (N)
//       88      4  uint32 the random source's state
//       92      4  int32 nextGenerator
//       96      4  int32 activeCount (N after a warm-up)
//      100      4  zero
//      104      8  uint64 stepCount
//      112   44 N  per particle: mass, position, velocity, force, lifetime (11 floats)
//  112+44N      8  uint64 FNV-1a of every byte before it
// A reader checks the size first (it knows N), then the checksum over the
// whole file, then every header field against its own key, and only then
// writes a byte into the particle store.

#include "sim/ParticleSystem.h"
#include "startup/WarmUp.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Raise with any change to the layout above.
constexpr uint32_t kWarmUpFormatVersion = 1;
constexpr char kWarmUpMagic[8] = {'q', 'u', 'e', 'n', 'd', 'a', 'r', 'W'};
constexpr uint32_t kByteOrderMark = 0x01020304u;
constexpr std::size_t kWarmUpHeaderBytes = 112;
constexpr std::size_t kWarmUpParticleBytes = 44;
constexpr std::size_t kWarmUpChecksumBytes = 8;

// Bytes of an entry for particles particles, or 0 when that does not fit
// in size_t (or particles is not positive).
std::size_t warmUpEntryBytes(int32_t particles);

// The entry's file name for generators and particles: the key, readable.
std::string warmUpEntryName(int32_t generators, int32_t particles);

// FNV-1a, 64 bits, of size bytes.
uint64_t warmUpChecksum(const uint8_t *bytes, std::size_t size);

// system's state after its warm-up (with the random source's), as an entry
// of warmUpEntryBytes(system.capacity) bytes at out.
void encodeWarmUp(const ParticleSystem &system, uint8_t *out);

// Takes the entry of size bytes into system when it is whole and sound and
// its key is system's (its generator count and capacity) and this build's:
// every particle's mass, position, velocity, force and lifetime, each
// transform's translation, nextGenerator, activeCount, stepCount and the
// random source's state. Returns false and touches nothing otherwise.
bool decodeWarmUp(const uint8_t *bytes, std::size_t size, ParticleSystem &system);

// What became of a warm-up under cachedWarmUp.
enum class CachedWarmUp {
    loaded,     // taken from the cache; the observer was not called
    computed,   // run (and kept when worth it)
    cancelled,  // run, and stopped by the observer
};

// The warm-up of system (emitted, nothing active), from the cache folder
// when it holds a sound entry for system's key, else run as warmUp runs it,
// watched by observer, then kept there when its work is at least
// kMinCachedWarmUpWork particle steps. A cache that cannot be written costs
// only the keeping: one line on standard error, naming program.
CachedWarmUp cachedWarmUp(ParticleSystem &system, const WarmUpObserver *observer, const char *program);
