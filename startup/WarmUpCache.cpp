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

static_assert(sizeof(kSimulationFingerprint) == 65, "the fingerprint is 64 hexadecimal characters");

namespace {

constexpr std::size_t kFingerprintOffset = 16;
constexpr std::size_t kFingerprintBytes = 64;

// Fields in the writer's byte order: what memcpy gives.
template <class T>
void put(uint8_t *out, std::size_t offset, T value) {
    std::memcpy(out + offset, &value, sizeof value);
}

template <class T>
T get(const uint8_t *bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// A particle's 11 floats, in the entry's order.
void putParticle(uint8_t *out, const Particle &p) {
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

std::size_t warmUpEntryBytes(int32_t particles) {
    if (particles <= 0) return 0;
    const std::size_t n = static_cast<std::size_t>(particles);
    const std::size_t fixed = kWarmUpHeaderBytes + kWarmUpChecksumBytes;
    if (n > (std::numeric_limits<std::size_t>::max() - fixed) / kWarmUpParticleBytes) return 0;
    return fixed + n * kWarmUpParticleBytes;
}

std::string warmUpEntryName(int32_t generators, int32_t particles) {
    char name[96];
    std::snprintf(name, sizeof name, "%dx%d-v%u-%.16s%s", generators, particles, kWarmUpFormatVersion,
                  kSimulationFingerprint, kCacheEntrySuffix);
    return name;
}

uint64_t warmUpChecksum(const uint8_t *bytes, std::size_t size) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void encodeWarmUp(const ParticleSystem &system, uint8_t *out) {
    const std::size_t total = warmUpEntryBytes(system.capacity);
    std::memset(out, 0, kWarmUpHeaderBytes);
    std::memcpy(out, kWarmUpMagic, sizeof kWarmUpMagic);
    put<uint32_t>(out, 8, kByteOrderMark);
    put<uint32_t>(out, 12, kWarmUpFormatVersion);
    std::memcpy(out + kFingerprintOffset, kSimulationFingerprint, kFingerprintBytes);
    put<int32_t>(out, 80, system.generatorCount);
    put<int32_t>(out, 84, system.capacity);
    put<uint32_t>(out, 88, random_detail::randomState);
    put<int32_t>(out, 92, system.nextGenerator);
    put<int32_t>(out, 96, system.activeCount);
    put<uint64_t>(out, 104, system.stepCount);
    for (int32_t i = 0; i < system.capacity; ++i)
        putParticle(out + kWarmUpHeaderBytes + static_cast<std::size_t>(i) * kWarmUpParticleBytes,
                    system.particles[i]);
    const std::size_t summed = total - kWarmUpChecksumBytes;
    put<uint64_t>(out, summed, warmUpChecksum(out, summed));
}

bool decodeWarmUp(const uint8_t *bytes, std::size_t size, ParticleSystem &system) {
    // The size first, from the key alone; then the whole file's checksum;
    // then every field of the header.
    const std::size_t total = warmUpEntryBytes(system.capacity);
    if (bytes == nullptr || total == 0 || size != total || system.particles == nullptr) return false;
    const std::size_t summed = total - kWarmUpChecksumBytes;
    if (get<uint64_t>(bytes, summed) != warmUpChecksum(bytes, summed)) return false;
    if (std::memcmp(bytes, kWarmUpMagic, sizeof kWarmUpMagic) != 0) return false;
    if (get<uint32_t>(bytes, 8) != kByteOrderMark) return false;
    if (get<uint32_t>(bytes, 12) != kWarmUpFormatVersion) return false;
    if (std::memcmp(bytes + kFingerprintOffset, kSimulationFingerprint, kFingerprintBytes) != 0) return false;
    if (get<int32_t>(bytes, 80) != system.generatorCount || system.generatorCount < 1) return false;
    if (get<int32_t>(bytes, 84) != system.capacity) return false;
    const int32_t nextGenerator = get<int32_t>(bytes, 92);
    if (nextGenerator < 0 || nextGenerator >= system.generatorCount) return false;
    // A warm-up leaves every particle active.
    if (get<int32_t>(bytes, 96) != system.capacity) return false;
    if (get<uint32_t>(bytes, 100) != 0) return false;

    random_detail::randomState = get<uint32_t>(bytes, 88);
    system.nextGenerator = nextGenerator;
    system.activeCount = system.capacity;
    system.stepCount = get<uint64_t>(bytes, 104);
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
    if (folder.empty() || bytes == 0) return warmUp(system, observer) ? CachedWarmUp::computed : CachedWarmUp::cancelled;

    const std::filesystem::path entry = folder / warmUpEntryName(system.generatorCount, system.capacity);
    std::vector<uint8_t> buffer;
    if (readCacheFile(entry, bytes, buffer) && decodeWarmUp(buffer.data(), buffer.size(), system)) {
        touchCacheFile(entry);
        return CachedWarmUp::loaded;
    }
    if (!warmUp(system, observer)) return CachedWarmUp::cancelled;
    if (warmUpWork(system.capacity) < kMinCachedWarmUpWork || bytes > kCacheLimitBytes)
        return CachedWarmUp::computed;

    buffer.resize(bytes);
    encodeWarmUp(system, buffer.data());
    std::error_code error;
    if (writeCacheFile(entry, buffer.data(), buffer.size(), error))
        trimCacheFolder(folder, entry, kCacheLimitBytes);
    else
        std::fprintf(stderr, "%s: the warm-up is not kept in %s: %s\n", program, folder.u8string().c_str(),
                     error.message().c_str());
    return CachedWarmUp::computed;
}
