// The warm-up cache in process: an entry loaded into a freshly emitted fire
// gives the very state the warm-up leaves, and the same steps after it, for
// the runs of the SHA-256 table; every damaged or foreign entry is refused
// with nothing touched; the folder's place from the environment; trimming
// removes the least recently used entries first.

#include "sim/ParticleSystem.h"
#include "sim/RandomState.h"
#include "sim/Step.h"
#include "startup/CacheFolder.h"
#include "startup/Constants.h"
#include "startup/Startup.h"
#include "startup/WarmUpCache.h"
#include "tests/support/random_support.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the warm-up cache without the programs. encodeWarmUp and decodeWarmUp turn a system's
// state into bytes and back, warmUpChecksum seals those bytes, and cacheFolder, trimCacheFolder,
// writeCacheFile and readCacheFile handle the files on disk. An entry encoded after a full
// start-up is decoded into a fire stopped before warm-up. It must give the same bytes and
// transforms, and the same bytes again after more steps. Altered copies of a good entry, resealed
// so that one field alone is wrong, must be refused with neither the target nor the random state
// changed.
class WarmUpCacheTest : public ::testing::Test {
protected:
    // Coin must be initialised before any scene node is created.
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override { resetRandomState(); }
};

// The whole state a step reads, as the cache writes it.
std::vector<uint8_t> stateOf(const ParticleSystem &system) {
    // warmUpEntryBytes gives the exact size for the capacity, so encodeWarmUp fills the whole
    // vector and two states can be compared as byte vectors.
    std::vector<uint8_t> bytes(warmUpEntryBytes(system.capacity));
    encodeWarmUp(system, bytes.data());
    return bytes;
}

struct SimRun {
    int32_t generators, particles, steps;
};

// The runs of tests/exact's SHA-256 table but the two of 12000 particles,
// which the cached SHA-256 checks load from the programs' own cache; at
// most kStepsAfter steps each, enough for every particle to be emitted again
// (a lifetime is at most 20 steps).
constexpr int32_t kStepsAfter = 45;
const SimRun kRuns[] = {{1, 400, 0},   {1, 300, 1},    {3, 305, 77},  {2, 300, 1000}, {1, 400, 3000},
                     {2, 1000, 500}, {3, 3000, 300}, {1, 2000, 100}, {3, 1000, 2000}};

TEST_F(WarmUpCacheTest, LoadedWarmUpIsTheComputedOneAndStepsTheSame) {
    for (const SimRun &run : kRuns) {
        SCOPED_TRACE(std::to_string(run.generators) + " x " + std::to_string(run.particles));
        resetRandomState();
        Fire computed = startHeadlessFire(run.generators, run.particles);
        ASSERT_NE(computed.system, nullptr);
        const std::vector<uint8_t> entry = stateOf(*computed.system);
        // Steps after the load are capped: {2, 300, 1000} takes 45 steps, {1, 300, 1} takes one,
        // and {1, 400, 0} takes none.
        const int32_t steps = run.steps < kStepsAfter ? run.steps : kStepsAfter;
        for (int32_t s = 0; s < steps; ++s) computed.system->step();
        const std::vector<uint8_t> computedAfter = stateOf(*computed.system);
        releaseFire(computed);

        resetRandomState();
        Fire loaded = startHeadlessFire(run.generators, run.particles, FireStage::beforeWarmUp);
        ASSERT_NE(loaded.system, nullptr);
        random_detail::randomState = 12345u;   // whatever the state, the entry's replaces it
        ASSERT_TRUE(decodeWarmUp(entry.data(), entry.size(), *loaded.system));
        EXPECT_EQ(stateOf(*loaded.system), entry);
        // Decoding must also move every transform to its particle's position, or the scene would
        // still show the emitted places.
        for (int32_t i = 0; i < loaded.system->capacity; ++i) {
            const Particle &p = loaded.system->particles[i];
            ASSERT_EQ(p.transform->translation.getValue(), p.position) << "particle " << i;
        }
        // Equal bytes after the same steps show that the entry holds everything a step reads.
        for (int32_t s = 0; s < steps; ++s) loaded.system->step();
        EXPECT_EQ(stateOf(*loaded.system), computedAfter);
        releaseFire(loaded);
    }
}

// Seals bytes again after a change, so that the field changed is the only
// thing wrong with them.
void reseal(std::vector<uint8_t> &bytes) {
    // The checksum takes the last kWarmUpChecksumBytes and covers every byte before them; memcpy
    // writes it back in host byte order.
    const std::size_t summed = bytes.size() - kWarmUpChecksumBytes;
    const uint64_t sum = warmUpChecksum(bytes.data(), summed);
    std::memcpy(bytes.data() + summed, &sum, sizeof sum);
}

template <class T>
void setField(std::vector<uint8_t> &bytes, std::size_t offset, T value) {
    // The value's bytes are written at offset in host order and then resealed, so a refusal can
    // only come from the value itself.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    reseal(bytes);
}

// Fourteen altered copies of one good 2 x 300 entry, plus an empty buffer. Each must be refused,
// and neither the target's encoded state nor random_detail::randomState may change.
TEST_F(WarmUpCacheTest, DamagedOrForeignEntriesAreRefusedWithNothingTouched) {
    Fire fire = startHeadlessFire(2, 300);
    ASSERT_NE(fire.system, nullptr);
    const std::vector<uint8_t> good = stateOf(*fire.system);
    releaseFire(fire);

    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case starts from its own copy of good, so no change carries into another case.
    auto changed = [&](const char *what, auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        cases.push_back(Case{what, bytes});
    };
    changed("cut short", [](std::vector<uint8_t> &b) { b.pop_back(); });
    changed("one byte more", [](std::vector<uint8_t> &b) { b.push_back(0); });
    // Not resealed, so the checksum alone has to catch the flipped bit.
    changed("a bit flipped in a particle", [](std::vector<uint8_t> &b) { b[kWarmUpHeaderBytes + 7] ^= 4; });
    changed("a bit flipped in the checksum", [](std::vector<uint8_t> &b) { b.back() ^= 1; });
    // Resealed, so the changed first byte, and not the checksum, is what must cause the refusal.
    changed("not ours", [](std::vector<uint8_t> &b) { b[0] = 'X'; reseal(b); });
    changed("other byte order", [](std::vector<uint8_t> &b) { setField<uint32_t>(b, 8, 0x04030201u); });
    changed("other version", [](std::vector<uint8_t> &b) { setField<uint32_t>(b, 12, kWarmUpFormatVersion + 1); });
    changed("other simulation", [](std::vector<uint8_t> &b) { b[16] ^= 1; reseal(b); });
    // Each value written at offset 80 or beyond differs from good's 2 generators, 300 particles,
    // in-range index or full active count. Index 2 is one past the count of two.
    changed("other generator count", [](std::vector<uint8_t> &b) { setField<int32_t>(b, 80, 3); });
    changed("other particle count", [](std::vector<uint8_t> &b) { setField<int32_t>(b, 84, 301); });
    changed("generator index past the count", [](std::vector<uint8_t> &b) { setField<int32_t>(b, 92, 2); });
    changed("negative generator index", [](std::vector<uint8_t> &b) { setField<int32_t>(b, 92, -1); });
    changed("not every particle active", [](std::vector<uint8_t> &b) { setField<int32_t>(b, 96, 299); });
    changed("padding not zero", [](std::vector<uint8_t> &b) { setField<uint32_t>(b, 100, 1); });
    cases.push_back(Case{"empty", {}});

    resetRandomState();
    // The target has the same counts as good, and good is accepted at the end, so every refusal
    // comes from a change and not from the target.
    Fire target = startHeadlessFire(2, 300, FireStage::beforeWarmUp);
    ASSERT_NE(target.system, nullptr);
    const uint32_t randomBefore = random_detail::randomState;
    const std::vector<uint8_t> before = stateOf(*target.system);
    for (const Case &c : cases) {
        EXPECT_FALSE(decodeWarmUp(c.bytes.data(), c.bytes.size(), *target.system)) << c.what;
        EXPECT_EQ(random_detail::randomState, randomBefore) << c.what;
        EXPECT_EQ(stateOf(*target.system), before) << c.what;
    }
    EXPECT_TRUE(decodeWarmUp(good.data(), good.size(), *target.system));
    releaseFire(target);
}

#if !defined(_WIN32)

// Sets or unsets (null) an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const char *value) : name_(name) {
        // The old value is copied first, because a later setenv may invalidate the pointer getenv
        // returned.
        const char *old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedVariable() {
        // Restores the old value, or unsets the variable if it had none, so no case leaks into the
        // next case or into other tests.
        if (had_) setenv(name_, old_.c_str(), 1); else unsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    std::string old_;
};

TEST(CacheFolder, FromTheEnvironment) {
    const fs::path existing = fs::temp_directory_path();
    struct Case {
        const char *off, *xdg, *home;
        fs::path expected;
    };
    // A non-empty off variable gives an empty path; an empty one does not. XDG_CACHE_HOME is used
    // only when it is absolute and non-empty. Otherwise the path falls back to .cache under HOME,
    // and only for a HOME that exists.
    const Case cases[] = {
        {nullptr, "/xdg/cache", "/home/u", "/xdg/cache/quendar"},
        {nullptr, nullptr, existing.c_str(), existing / ".cache" / "quendar"},
        {nullptr, "", existing.c_str(), existing / ".cache" / "quendar"},
        {nullptr, "relative/cache", existing.c_str(), existing / ".cache" / "quendar"},
        {nullptr, nullptr, "/no/such/home", {}},
        {nullptr, nullptr, "", {}},
        {nullptr, nullptr, nullptr, {}},
        {"", "/xdg/cache", nullptr, "/xdg/cache/quendar"},
        {"1", "/xdg/cache", existing.c_str(), {}},
    };
    for (const Case &c : cases) {
        // All three variables are set for one case and restored when the iteration ends.
        ScopedVariable off(kCacheOffVariable, c.off), xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(cacheFolder(), c.expected) << (c.off ? c.off : "-") << " " << (c.xdg ? c.xdg : "-") << " "
                                             << (c.home ? c.home : "-");
    }
}

#endif

class CacheFolderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The steady clock's count in the name gives each test its own folder.
        folder_ = fs::temp_directory_path() /
                  ("quendar-cache-folder-test." +
                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps the cleanup from throwing.
        fs::remove_all(folder_, ignored);
    }
    // A file of size bytes used ageSeconds ago.
    fs::path make(const std::string &name, std::size_t size, int ageSeconds) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        // The file's age is set through its write time, which is what the trim orders entries by.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
        return path;
    }
    fs::path folder_;
};

TEST_F(CacheFolderFiles, TrimmingRemovesTheLeastRecentlyUsedEntriesFirst) {
    const fs::path oldest = make("a.warmup", 100, 500);
    const fs::path older = make("b.warmup", 100, 400);
    const fs::path recent = make("c.warmup", 100, 300);
    const fs::path kept = make("d.warmup", 100, 9000);   // just written, though its time is old
    const fs::path staleTemporary = make("e.warmup.1.0.tmp", 10, 2 * 3600);
    const fs::path busyTemporary = make("f.warmup.2.0.tmp", 10, 5);
    const fs::path stranger = make("notes.txt", 1000, 9000);
    // With a 250-byte limit, the oldest entries go first until what is left fits. d survives as
    // the kept path despite its age. The two-hour-old temporary is removed while the
    // five-second-old one stays, and notes.txt is left alone because it is not an entry.
    trimCacheFolder(folder_, kept, 250);
    EXPECT_FALSE(fs::exists(oldest));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(staleTemporary));
    EXPECT_TRUE(fs::exists(busyTemporary));
    EXPECT_TRUE(fs::exists(stranger));
    // Under the limit nothing goes.
    trimCacheFolder(folder_, kept, 250);
    EXPECT_TRUE(fs::exists(recent));
}

TEST_F(CacheFolderFiles, WritesAreWholeAndReadsTakeOnlyTheExpectedSize) {
    const fs::path entry = folder_ / "new" / "x.warmup";
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    std::error_code error;
    // The write also creates the missing parent folder.
    ASSERT_TRUE(writeCacheFile(entry, bytes, sizeof bytes, error)) << error.message();
    std::vector<uint8_t> read;
    EXPECT_TRUE(readCacheFile(entry, 5, read));
    EXPECT_EQ(read, std::vector<uint8_t>(bytes, bytes + 5));
    // A read succeeds only for a regular file of exactly the expected size; folders and missing
    // files are refused too.
    EXPECT_FALSE(readCacheFile(entry, 4, read));
    EXPECT_FALSE(readCacheFile(entry, 6, read));
    EXPECT_FALSE(readCacheFile(folder_ / "new", 5, read));
    EXPECT_FALSE(readCacheFile(folder_ / "missing.warmup", 5, read));
    // Replaced whole, with no temporary file left beside it.
    const uint8_t other[3] = {9, 8, 7};
    ASSERT_TRUE(writeCacheFile(entry, other, sizeof other, error));
    EXPECT_TRUE(readCacheFile(entry, 3, read));
    int files = 0;
    // After the replacing write, x.warmup is the only file in the folder.
    for (const fs::directory_entry &e : fs::directory_iterator(entry.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // Over a folder: refused with a reason, nothing left.
    fs::create_directories(folder_ / "dir.warmup");
    EXPECT_FALSE(writeCacheFile(folder_ / "dir.warmup", bytes, sizeof bytes, error));
    // A refused write reports its reason through error.
    EXPECT_TRUE(error);
}

}  // namespace
