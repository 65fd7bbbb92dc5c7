/*
 * Turns a particle system's state after its warm-up into a fixed-size byte entry and back, and
 * uses that entry to skip the warm-up on later runs. encodeWarmUp lays out a zeroed header, the
 * particles and an FNV-1a checksum. decodeWarmUp checks size, checksum and every header field
 * before writing anything into the system. cachedWarmUp ties them to the cache folder: it reads
 * and decodes an entry when one matches, else runs warmUp and writes a new entry when the work is
 * large enough and the entry fits the folder's limit.
 */
#include "startup/WarmUpCache.h"

#include "sim/RandomState.h"
#include "startup/CacheFolder.h"
#include "startup/Constants.h"
#include "startup/SimulationFingerprint.h"

#include <Inventor/nodes/SoTransform.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

// The array holds the 64 characters plus the terminating null, which is why only kFingerprintBytes
// of it are copied into an entry.
static_assert(sizeof(kSimulationFingerprint) == 65, "the fingerprint is 64 hexadecimal characters");

namespace {

// The header's fields, by their byte offsets; the rest of the header, up to
// kWarmUpHeaderBytes, is zero.
namespace field {
constexpr std::size_t magic = 0;               // kWarmUpMagic, 8 bytes
constexpr std::size_t byteOrderMark = 8;       // uint32_t kByteOrderMark
constexpr std::size_t formatVersion = 12;      // uint32_t kWarmUpFormatVersion
constexpr std::size_t fingerprint = 16;        // kSimulationFingerprint's 64 characters
constexpr std::size_t generatorCount = 80;     // int32_t
constexpr std::size_t capacity = 84;           // int32_t, the particle count
constexpr std::size_t randomState = 88;        // uint32_t
constexpr std::size_t nextGenerator = 92;      // int32_t
constexpr std::size_t activeCount = 96;        // int32_t, equal to capacity
constexpr std::size_t padding = 100;           // uint32_t zero, aligns stepCount
constexpr std::size_t stepCount = 104;         // uint64_t
}  // namespace field

constexpr std::size_t kFingerprintBytes = 64;
static_assert(field::stepCount + sizeof(uint64_t) <= kWarmUpHeaderBytes, "the header holds every field");

// Fields in the writer's byte order: what memcpy gives.
template <class T>
void put(uint8_t *out, std::size_t offset, T value) {
    // memcpy writes the value's bytes at any offset, with no alignment needed on out.
    std::memcpy(out + offset, &value, sizeof value);
}

template <class T>
T get(const uint8_t *bytes, std::size_t offset) {
    // memcpy reads the value from any offset, so the byte buffer needs no alignment for T.
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// A particle's 11 floats, in the entry's order.
void putParticle(uint8_t *out, const Particle &p) {
    // This order (mass, position, velocity, force, lifetime) is the layout of an entry and must
    // match getParticle's indices exactly.
    const float values[11] = {p.mass,        p.position[0], p.position[1], p.position[2],
                              p.velocity[0], p.velocity[1], p.velocity[2], p.force[0],
                              p.force[1],    p.force[2],    p.lifetime};
    std::memcpy(out, values, sizeof values);
}

void getParticle(const uint8_t *bytes, Particle &p) {
    float v[11];
    std::memcpy(v, bytes, sizeof v);
    p.mass = v[0];
    p.position.setValue(v[1], v[2], v[3]);
    p.velocity.setValue(v[4], v[5], v[6]);
    p.force.setValue(v[7], v[8], v[9]);
    p.lifetime = v[10];
}

}  // namespace

const char *simulationFingerprint() { return kSimulationFingerprint; }

std::size_t warmUpEntryBytes(int32_t particles) {
    // Zero means "no entry" to every caller: decodeWarmUp refuses it and cachedWarmUp then only
    // runs the warm-up.
    if (particles <= 0) return 0;
    const std::size_t n = static_cast<std::size_t>(particles);
    const std::size_t fixed = kWarmUpHeaderBytes + kWarmUpChecksumBytes;
    // Rejects any n whose product would wrap size_t; for 1000 particles the result is 112 + 8 +
    // 1000 * 44 = 44120 bytes.
    if (n > (std::numeric_limits<std::size_t>::max() - fixed) / kWarmUpParticleBytes) return 0;
    return fixed + n * kWarmUpParticleBytes;
}

std::string warmUpEntryName(int32_t generators, int32_t particles) {
    char name[96];
    // Only the fingerprint's first 16 characters go into the name; the full 64 are checked inside
    // the entry. For 3 generators and 3000 particles the name starts "3x3000-v1-".
    std::snprintf(name, sizeof name, "%dx%d-v%u-%.16s%s", generators, particles, kWarmUpFormatVersion,
                  kSimulationFingerprint, kCacheEntrySuffix);
    return name;
}

uint64_t warmUpChecksum(const uint8_t *bytes, std::size_t size) {
    // Offset basis and prime of 64-bit FNV-1a: each byte is XORed in and then multiplied, so the
    // order of bytes matters.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// out must hold warmUpEntryBytes(system.capacity) bytes.
void encodeWarmUp(const ParticleSystem &system, uint8_t *out) {
    const std::size_t total = warmUpEntryBytes(system.capacity);
    // Zeroing the whole header first leaves the padding and the bytes after stepCount zero;
    // decodeWarmUp refuses an entry whose padding is not zero.
    std::memset(out, 0, kWarmUpHeaderBytes);
    std::memcpy(out + field::magic, kWarmUpMagic, sizeof kWarmUpMagic);
    put<uint32_t>(out, field::byteOrderMark, kByteOrderMark);
    put<uint32_t>(out, field::formatVersion, kWarmUpFormatVersion);
    std::memcpy(out + field::fingerprint, kSimulationFingerprint, kFingerprintBytes);
    put<int32_t>(out, field::generatorCount, system.generatorCount);
    put<int32_t>(out, field::capacity, system.capacity);
    put<uint32_t>(out, field::randomState, random_detail::randomState);
    put<int32_t>(out, field::nextGenerator, system.nextGenerator);
    put<int32_t>(out, field::activeCount, system.activeCount);
    put<uint64_t>(out, field::stepCount, system.stepCount);
    for (int32_t i = 0; i < system.capacity; ++i)
        putParticle(out + kWarmUpHeaderBytes + static_cast<std::size_t>(i) * kWarmUpParticleBytes,
                    system.particles[i]);
    const std::size_t summed = total - kWarmUpChecksumBytes;
    // The checksum covers every byte written before it, header and particles, and sits in the last
    // 8 bytes.
    put<uint64_t>(out, summed, warmUpChecksum(out, summed));
}

bool decodeWarmUp(const uint8_t *bytes, std::size_t size, ParticleSystem &system) {
    // The size first, from the key alone; then the whole file's checksum;
    // then every field of the header.
    const std::size_t total = warmUpEntryBytes(system.capacity);
    // The expected size comes from the caller's own capacity, so an entry for another particle
    // count fails here before its checksum is computed.
    if (bytes == nullptr || total == 0 || size != total || system.particles == nullptr) return false;
    const std::size_t summed = total - kWarmUpChecksumBytes;
    // The checksum is tested before any header field, so a torn or corrupt file is refused as a
    // whole.
    if (get<uint64_t>(bytes, summed) != warmUpChecksum(bytes, summed)) return false;
    if (std::memcmp(bytes + field::magic, kWarmUpMagic, sizeof kWarmUpMagic) != 0) return false;
    if (get<uint32_t>(bytes, field::byteOrderMark) != kByteOrderMark) return false;
    if (get<uint32_t>(bytes, field::formatVersion) != kWarmUpFormatVersion) return false;
    if (std::memcmp(bytes + field::fingerprint, kSimulationFingerprint, kFingerprintBytes) != 0) return false;
    if (get<int32_t>(bytes, field::generatorCount) != system.generatorCount || system.generatorCount < 1) return false;
    if (get<int32_t>(bytes, field::capacity) != system.capacity) return false;
    const int32_t nextGenerator = get<int32_t>(bytes, field::nextGenerator);
    if (nextGenerator < 0 || nextGenerator >= system.generatorCount) return false;
    // A warm-up leaves every particle active.
    if (get<int32_t>(bytes, field::activeCount) != system.capacity) return false;
    if (get<uint32_t>(bytes, field::padding) != 0) return false;

    // Nothing in system or the random state changes until every check above has passed, so a false
    // return leaves them as they were.
    random_detail::randomState = get<uint32_t>(bytes, field::randomState);
    system.nextGenerator = nextGenerator;
    system.activeCount = system.capacity;
    system.stepCount = get<uint64_t>(bytes, field::stepCount);
    for (int32_t i = 0; i < system.capacity; ++i) {
        Particle &p = system.particles[i];
        getParticle(bytes + kWarmUpHeaderBytes + static_cast<std::size_t>(i) * kWarmUpParticleBytes, p);
        // As the warm-up's last step left it: the transform shows the position.
        if (p.transform != nullptr) p.transform->translation.setValue(p.position);
    }
    return true;
}

CachedWarmUp cachedWarmUp(ParticleSystem &system, const WarmUpObserver *observer, const char *program) {
    const std::filesystem::path folder = cacheFolder();
    const std::size_t bytes = warmUpEntryBytes(system.capacity);
    // With no cache folder, or a capacity that gives no entry size, the warm-up simply runs.
    if (folder.empty() || bytes == 0) return warmUp(system, observer) ? CachedWarmUp::computed : CachedWarmUp::cancelled;

    const std::filesystem::path entry = folder / warmUpEntryName(system.generatorCount, system.capacity);
    std::vector<uint8_t> buffer;
    // A file of the wrong size or one that fails decoding falls through to a fresh warm-up.
    if (readCacheFile(entry, bytes, buffer) && decodeWarmUp(buffer.data(), buffer.size(), system)) {
        touchCacheFile(entry);
        return CachedWarmUp::loaded;
    }
    if (!warmUp(system, observer)) return CachedWarmUp::cancelled;
    // Small warm-ups, and entries larger than the whole cache limit, are not kept.
    if (warmUpWork(system.capacity) < kMinCachedWarmUpWork || bytes > kCacheLimitBytes)
        return CachedWarmUp::computed;

    buffer.resize(bytes);
    encodeWarmUp(system, buffer.data());
    std::error_code error;
    // Only after a successful write is the folder trimmed to kCacheLimitBytes, with the new entry
    // passed to trimCacheFolder. A failed write costs only one line on standard error, and the
    // result is still computed.
    if (writeCacheFile(entry, buffer.data(), buffer.size(), error))
        trimCacheFolder(folder, entry, kCacheLimitBytes);
    else
        std::fprintf(stderr, "%s: the warm-up is not kept in %s: %s\n", program, folder.u8string().c_str(),
                     error.message().c_str());
    return CachedWarmUp::computed;
}
