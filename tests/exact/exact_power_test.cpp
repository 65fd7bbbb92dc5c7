// The pair force's powers against what they replace, exhaustively where it
// matters: portablePowFour against glibc's pow and a pinned digest of its
// results, glibcPowFour and exactPowTwo against them for every float in
// (0, 7], the step's batch kernels against the plain formula for the same
// distances, and the squared cut-off against sqrt(d2) < 7.

#include "sim/Constants.h"
#include "sim/ExactPower.h"
#include "sim/PairKernels.h"
#include "sim/PairLaw.h"
#include "sim/FloatBits.h"
#include "sim/PortablePow.h"
#include "tests/support/bit_digest.h"
#include "tests/support/reference_runtime.h"
#include "tests/support/same_bits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <thread>
#include <vector>

namespace {

using portable_pow::Fusion;

// The same bits, or both not a number.
bool sameValue(double a, double b) { return sameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

// portablePowFour over every float in (0, 7], in order of their bits: a
// BitDigest of each run of kDigestRun results, and a BitDigest of those.
// Taken on x86-64 Linux (glibc 2.36, where it equals pow).
constexpr uint32_t kDigestRun = 1u << 20;
constexpr uint64_t kPowFourDigest = 0xbb00fc014a06ad96ull;

struct Mismatches {
    uint64_t runtime = 0, powFour = 0, powTwo = 0, emulated = 0, baseline = 0, avx2 = 0;
    float firstRuntime = 0, firstPowFour = 0, firstPowTwo = 0, firstEmulated = 0, firstBaseline = 0, firstAvx2 = 0;
};

void note(uint64_t &count, float &first, float d) {
    if (count++ == 0) first = d;
}

// Floats with bit patterns lo .. hi-1, all positive and at most 7: their
// powers and factors into out, their powers into digest.
void checkRange(uint32_t lo, uint32_t hi, bool compareRuntime, Mismatches &out, BitDigest &digest) {
    constexpr uint32_t kBatch = 4096;
    std::vector<double> d2(kBatch), expected(kBatch), baseline(kBatch), avx2(kBatch);
    using pair_kernels::Kernels;
    const bool haveAvx2 = pair_kernels::kernelsAvailable(Kernels::avx2);
    const bool haveInstruction = portable_pow::fusionAvailable(Fusion::instruction);
    for (uint32_t start = lo; start < hi; start += kBatch) {
        const uint32_t count = hi - start < kBatch ? hi - start : kBatch;
        for (uint32_t i = 0; i < count; ++i) {
            const float d = floatFromBits(start + i);
            const double x = d;
            const double four = portablePowFour(d);
            const double two = x * x;   // exact
            digest.add(four);
            if (compareRuntime && !sameBits(four, std::pow(x, 4.0))) note(out.runtime, out.firstRuntime, d);
            if (compareRuntime && !sameBits(two, std::pow(x, 2.0))) note(out.runtime, out.firstRuntime, d);
            if (!sameBits(glibcPowFour(d), four)) note(out.powFour, out.firstPowFour, d);
            if (!sameBits(exactPowTwo(d), two)) note(out.powTwo, out.firstPowTwo, d);
            // The emulated fused operations, where portablePowFour takes the
            // instruction. They are slow: every 64th float, and every one
            // whose power is not the correctly rounded d^4 (two * two), all
            // within 0.009 ulp of a halfway point.
            if (haveInstruction && ((start + i) % 64 == 0 || !sameBits(four, two * two)) &&
                !sameBits(portable_pow::powFour(d, Fusion::emulated), four))
                note(out.emulated, out.firstEmulated, d);
            d2[i] = two;   // its square root is d again
            expected[i] = kRepulsion / four - kAttraction / two;
        }
        pair_kernels::pairFactorsBatch(d2.data(), baseline.data(), static_cast<int32_t>(count), Kernels::baseline);
        if (haveAvx2)
            pair_kernels::pairFactorsBatch(d2.data(), avx2.data(), static_cast<int32_t>(count), Kernels::avx2);
        for (uint32_t i = 0; i < count; ++i) {
            const float d = floatFromBits(start + i);
            if (!sameBits(baseline[i], expected[i])) note(out.baseline, out.firstBaseline, d);
            if (haveAvx2 && !sameBits(avx2[i], expected[i])) note(out.avx2, out.firstAvx2, d);
        }
    }
}

TEST(ExactPower, EveryFloatUpToSevenGivesThePowersAndFactorsOfPow) {
    if (!QUENDAR_EXHAUSTIVE_CHECKS) GTEST_SKIP() << "left to native builds (QUENDAR_EXHAUSTIVE_CHECKS)";
    const uint32_t lo = 1;                       // the smallest positive float
    const uint32_t hi = bitsOfFloat(7.0f) + 1;        // 7.0 included
    const uint32_t runs = (hi - lo + kDigestRun - 1) / kDigestRun;
    const bool compareRuntime = runtimeIsTheReference();
    RecordProperty("compared_with_the_c_runtime", compareRuntime ? "yes" : "no");
    unsigned threads = std::thread::hardware_concurrency();
    if (threads == 0) threads = 2;
    if (threads > 8) threads = 8;
    std::vector<Mismatches> results(threads);
    std::vector<uint64_t> runDigests(runs);
    std::atomic<uint32_t> nextRun{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (uint32_t run = nextRun++; run < runs; run = nextRun++) {
                const uint32_t a = lo + run * kDigestRun;
                const uint32_t b = hi - a > kDigestRun ? a + kDigestRun : hi;
                BitDigest digest;
                checkRange(a, b, compareRuntime, results[t], digest);
                runDigests[run] = digest.value();
            }
        });
    }
    for (std::thread &w : workers) w.join();
    BitDigest all;
    for (uint64_t runDigest : runDigests) all.add(runDigest);
    EXPECT_EQ(all.value(), kPowFourDigest) << std::hex << "portablePowFour's digest 0x" << all.value();
    for (unsigned t = 0; t < threads; ++t) {
        const Mismatches &m = results[t];
        EXPECT_EQ(m.runtime, 0u) << "portablePowFour or d * d differs from the C runtime's pow, first at " << m.firstRuntime;
        EXPECT_EQ(m.powFour, 0u) << "glibcPowFour differs from portablePowFour, first at " << m.firstPowFour;
        EXPECT_EQ(m.powTwo, 0u) << "exactPowTwo differs from d * d, first at " << m.firstPowTwo;
        EXPECT_EQ(m.emulated, 0u) << "the emulated fused operations differ, first at " << m.firstEmulated;
        EXPECT_EQ(m.baseline, 0u) << "Baseline kernels' factor differs, first at " << m.firstBaseline;
        EXPECT_EQ(m.avx2, 0u) << "AVX2 kernels' factor differs, first at " << m.firstAvx2;
    }
}

// Outside (0, 7] the fast path hands over to portablePowFour, which is pow
// for every float.
TEST(ExactPower, ArgumentsOutsideTheRangeGoToThePortablePow) {
    const float cases[] = {0.0f, -0.0f, -1.5f, std::nextafter(7.0f, 8.0f), 100.0f, INFINITY, NAN};
    for (float d : cases) {
        EXPECT_TRUE(sameValue(glibcPowFour(d), portablePowFour(d))) << d;
        if (runtimeIsTheReference()) {
            EXPECT_TRUE(sameValue(portablePowFour(d), std::pow(static_cast<double>(d), 4.0))) << d;
        }
    }
}

// Powers that are doubles come out exactly, both ways of fusing, at both
// ends of the floats and on both sides of zero; zeros, infinities and NaNs
// as pow gives them.
TEST(PortablePow, ExactPowersAndSpecialValues) {
    const float tiny = std::numeric_limits<float>::denorm_min();   // 2^-149
    const float smallest = std::numeric_limits<float>::min();      // 2^-126
    struct Case {
        float d;
        double fourth;
    };
    const Case cases[] = {
        {1.0f, 1.0},          {2.0f, 16.0},         {0.5f, 0.0625},      {1.5f, 5.0625},
        {3.0f, 81.0},         {6.5f, 1785.0625},    {7.0f, 2401.0},      {-3.0f, 81.0},
        {1.25f, 2.44140625},  {tiny, 0x1p-596},     {-tiny, 0x1p-596},   {smallest, 0x1p-504},
        {0x1p127f, 0x1p508},  {0.0f, 0.0},          {-0.0f, 0.0},        {INFINITY, INFINITY},
        {-INFINITY, INFINITY},
    };
    for (Fusion fusion : {Fusion::instruction, Fusion::emulated}) {
        if (!portable_pow::fusionAvailable(fusion)) continue;
        for (const Case &c : cases) {
            EXPECT_TRUE(sameBits(portable_pow::powFour(c.d, fusion), c.fourth)) << c.d;
            if (runtimeIsTheReference()) {
                EXPECT_TRUE(sameBits(c.fourth, std::pow(static_cast<double>(c.d), 4.0))) << c.d;
            }
        }
        EXPECT_TRUE(std::isnan(portable_pow::powFour(NAN, fusion)));
    }
    EXPECT_TRUE(portable_pow::fusionAvailable(Fusion::emulated));
}

// Every 1024th float in (0, 7] gives pinned bits, both ways of fusing: a check
// of the port for builds that leave out the exhaustive one (an emulated
// arm64, Windows under Wine). Digest as kPowFourDigest's runs.
TEST(PortablePow, SampleOfFloatsUpToSevenGivesThePinnedBits) {
    constexpr uint64_t kSampleDigest = 0x5e17148f863d13dcull;
    for (Fusion fusion : {Fusion::instruction, Fusion::emulated}) {
        if (!portable_pow::fusionAvailable(fusion)) continue;
        BitDigest digest;
        for (uint32_t bits = 1024; bits <= bitsOfFloat(7.0f); bits += 1024) digest.add(portable_pow::powFour(floatFromBits(bits), fusion));
        EXPECT_EQ(digest.value(), kSampleDigest) << std::hex << (fusion == Fusion::emulated ? "emulated" : "instruction")
                                                 << ": 0x" << digest.value();
    }
}

// The squared cut-off keeps exactly the pairs that sqrt(d2) < 7 keeps, apart
// from distance 0, which the pair law skips.
TEST(PairCutoff, SquaredTestAgreesWithTheRootAroundFortyNine) {
    const double below = std::nextafter(49.0, 0.0);
    const double above = std::nextafter(49.0, 100.0);
    struct Case {
        double d2;
        bool inside;
    };
    const Case cases[] = {{0.0, false},          {4.9406564584124654e-324, true}, {1.0, true},
                          {48.999999, true},     {below, true},                   {49.0, false},
                          {above, false},        {1e300, false},                  {INFINITY, false},
                          {NAN, false},          {-1.0, false}};
    for (const Case &c : cases) EXPECT_EQ(isPairInside(c.d2), c.inside) << c.d2;

    // A million doubles on each side of 49.
    double lowSide = 49.0, highSide = 49.0;
    for (int i = 0; i < 1000000; ++i) {
        lowSide = std::nextafter(lowSide, 0.0);
        ASSERT_EQ(isPairInside(lowSide), std::sqrt(lowSide) < kPairCutoff) << lowSide;
        ASSERT_EQ(isPairInside(highSide), std::sqrt(highSide) < kPairCutoff) << highSide;
        highSide = std::nextafter(highSide, 100.0);
    }
}

}  // namespace
