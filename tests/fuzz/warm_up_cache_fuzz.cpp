// Fuzzes the warm-up cache's reader with arbitrary entries. The first two
// bytes pick the fire the entry is read into (1 to 3 generators, 1 to 64
// particles) and how much of the entry is made right before it is read: the
// header of this build's key written over the input's, and the checksum
// sealed over the result, so that the fuzzer reaches the checks behind the
// checksum and the particle store itself. Checks, besides the sanitizers:
//   - a refused entry leaves the particle store and the random state as
//     they were;
//   - an accepted one is exactly what encoding the loaded fire writes again
//     (nothing read is lost or changed), every transform shows its
//     particle's position, and the fire takes a step from it.

#include "generator/Generator.h"
#include "sim/ParticleSystem.h"
#include "sim/RandomState.h"
#include "startup/WarmUpCache.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kMaxParticles = 64;

void fail(const char *what) {
    std::fprintf(stderr, "warm-up cache invariant broken: %s\n", what);
    std::abort();
}

struct Scene {
    Generator *generators[3];
    SoSeparator *holder;   // keeps every transform alive
    SoTransform *transforms[kMaxParticles];
};

Scene &scene() {
    static Scene *made = [] {
        SoDB::init();
        Scene *s = new Scene;
        for (int g = 0; g < 3; ++g)
            s->generators[g] = new Generator(20.0f * static_cast<float>(g - 1), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2.5f,
                                             0.5f, 1.0f);
        s->holder = new SoSeparator;
        s->holder->ref();
        for (int32_t i = 0; i < kMaxParticles; ++i) {
            s->transforms[i] = new SoTransform;
            s->holder->addChild(s->transforms[i]);
        }
        return s;
    }();
    return *made;
}

std::vector<uint8_t> stateOf(const ParticleSystem &system) {
    std::vector<uint8_t> bytes(warmUpEntryBytes(system.capacity));
    encodeWarmUp(system, bytes.data());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    Scene &s = scene();
    const int32_t generators = 1 + data[0] % 3;
    const int32_t particles = 1 + (data[0] / 3) % kMaxParticles;
    const bool writeKey = (data[1] & 1) != 0;
    const bool seal = (data[1] & 2) != 0;
    std::vector<uint8_t> entry(data + 2, data + size);

    ParticleSystem system(particles, 0.5f);
    if (system.particles == nullptr || system.grid == nullptr || system.bucketPositions == nullptr) return 0;
    for (int32_t g = 0; g < generators; ++g) system.addGenerator(s.generators[g]);
    for (int32_t i = 0; i < particles; ++i) {
        system.particles[i].transform = s.transforms[i];
        s.transforms[i]->translation.setValue(0.0f, 0.0f, 0.0f);
    }
    random_detail::randomState = random_detail::kInitialRandomState;

    const std::size_t expected = warmUpEntryBytes(particles);
    if (writeKey && entry.size() >= kWarmUpHeaderBytes) {
        // This build's key over the input's header, the rest of it kept.
        std::vector<uint8_t> keyed = stateOf(system);
        std::memcpy(entry.data(), keyed.data(), 88);
    }
    if (seal && entry.size() == expected) {
        const std::size_t summed = expected - kWarmUpChecksumBytes;
        const uint64_t sum = warmUpChecksum(entry.data(), summed);
        std::memcpy(entry.data() + summed, &sum, sizeof sum);
    }

    const std::vector<uint8_t> before = stateOf(system);
    if (!decodeWarmUp(entry.data(), entry.size(), system)) {
        if (stateOf(system) != before) fail("a refused entry changed the fire");
        if (random_detail::randomState != random_detail::kInitialRandomState)
            fail("a refused entry changed the random state");
        return 0;
    }
    if (entry.size() != expected) fail("an entry of the wrong size was taken");
    if (stateOf(system) != entry) fail("the fire loaded is not the entry read");
    for (int32_t i = 0; i < particles; ++i)
        if (!(s.transforms[i]->translation.getValue() == system.particles[i].position) &&
            std::memcmp(&s.transforms[i]->translation.getValue()[0], &system.particles[i].position[0],
                        3 * sizeof(float)) != 0)
            fail("a transform does not show its particle");
    system.step();
    return 0;
}
