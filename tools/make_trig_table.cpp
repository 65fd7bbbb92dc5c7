// Developer tool, not part of the product: the numbers behind
// sim/PortableTrig.cpp, from MPFR and from the C runtime it runs on (glibc),
// and the check of its error bounds. tools/check-trig-table.sh installs what
// it needs, builds it and runs it.
//
//   make_trig_table steps > sim/PortableTrigSteps.h
//       sin(i/32) and cos(i/32), the quick phase's table, from MPFR alone.
//   make_trig_table table > sim/PortableTrigTable.h
//       glibc's sin and cos on every emission angle where they differ from
//       portable_trig's nearest double; counts on standard error. Fails when
//       a nearest double is not the correctly rounded one.
//   make_trig_table constants
//       the other constants of sim/PortableTrig.cpp, for comparison.
//   make_trig_table check COUNT
//       nearestSin and nearestCos against MPFR on the doubles next to
//       multiples of pi/2 and on COUNT pseudo-random doubles of every size,
//       printing the cases that differ; and the error bounds that
//       sim/PortableTrig.cpp derives, measured: the quick phase's error over
//       its bound on every emission angle, near the multiples of pi/2 of its
//       range and on COUNT random angles in it; the careful phase's relative
//       error at the double nearest every multiple of pi/2 below 2^19 (the
//       hardest reductions; also the figures of that derivation, the
//       smallest r and the largest n/|r|) and on the random doubles. Fails
//       on a difference or a bound exceeded.
//
// Build: cmake --build build --target make_trig_table (needs libmpfr-dev).

#include "sim/Emission.h"
#include "sim/FloatBits.h"
#include "sim/ParticleSystem.h"
#include "sim/PortableTrig.h"
#include "startup/Constants.h"

#include <mpfr.h>

#include <gnu/libc-version.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#if !defined(__GLIBC__)
#error "the table is glibc's results: build this tool against glibc"
#endif

namespace {

constexpr int32_t kDraws = 32768;
constexpr int kLastStep = 202;   // the quick phase's last step: it runs below 202.5/32

// The correctly rounded sine or cosine of x: MPFR rounds once, to 53 bits.
double exactly(double x, bool sine) {
    mpfr_t angle, result;
    mpfr_init2(angle, 53);
    mpfr_init2(result, 53);
    mpfr_set_d(angle, x, MPFR_RNDN);
    if (sine)
        mpfr_sin(result, angle, MPFR_RNDN);
    else
        mpfr_cos(result, angle, MPFR_RNDN);
    const double d = mpfr_get_d(result, MPFR_RNDN);
    mpfr_clears(angle, result, static_cast<mpfr_ptr>(nullptr));
    return d;
}

// sin(i/32) and cos(i/32) as hi + lo each, from MPFR at 2000 bits.
void printSteps() {
    mpfr_t v, c;
    mpfr_inits2(2000, v, c, static_cast<mpfr_ptr>(nullptr));
    for (int i = 0; i <= kLastStep; ++i) {
        mpfr_set_ui(v, static_cast<unsigned long>(i), MPFR_RNDN);
        mpfr_div_2ui(v, v, 5, MPFR_RNDN);
        mpfr_cos(c, v, MPFR_RNDN);
        mpfr_sin(v, v, MPFR_RNDN);
        const double sh = mpfr_get_d(v, MPFR_RNDN), ch = mpfr_get_d(c, MPFR_RNDN);
        mpfr_sub_d(v, v, sh, MPFR_RNDN);
        mpfr_sub_d(c, c, ch, MPFR_RNDN);
        std::printf("    {{%a, %a}, {%a, %a}},\n", sh, mpfr_get_d(v, MPFR_RNDN), ch, mpfr_get_d(c, MPFR_RNDN));
    }
    mpfr_clears(v, c, static_cast<mpfr_ptr>(nullptr));
}

int steps() {
    std::printf(
        "#pragma once\n"
        "// sin(i/32) and cos(i/32) for i = 0 .. %d: the steps of the quick phase of\n"
        "// sim/PortableTrig.cpp. Each as hi + lo, hi the double nearest the value\n"
        "// and lo the double nearest the rest, so within 2^-106 of it; from MPFR\n"
        "// at 2000 bits. Written by tools/make_trig_table.cpp; to make it again:\n"
        "//   cmake --build build --target make_trig_table\n"
        "//   build/tools/make_trig_table steps > sim/PortableTrigSteps.h\n"
        "// (tools/check-trig-table.sh does that and compares.)\n"
        "\n"
        "struct TrigPair {\n"
        "    double hi, lo;\n"
        "};\n"
        "struct TrigStep {\n"
        "    TrigPair sine, cosine;\n"
        "};\n"
        "\n"
        "constexpr TrigStep kTrigSteps[%d] = {\n",
        kLastStep, kLastStep + 1);
    printSteps();
    std::printf("};\n");
    return 0;
}

int table() {
    std::map<uint64_t, uint64_t> corrections[2];   // cosine, sine
    const char *const setNames[2] = {"polar angles", "azimuths"};
    int nearestWrong = 0;
    for (int set = 0; set < 2; ++set) {
        for (int sine = 1; sine >= 0; --sine) {
            int glibcWrong = 0;
            for (int32_t draw = 0; draw < kDraws; ++draw) {
                const double x = set == 0 ? static_cast<double>(emissionPolarAngle(draw, kGeneratorSpread))
                                          : emissionAzimuth(draw);
                const double glibc = sine ? std::sin(x) : std::cos(x);
                const double nearest = sine ? portable_trig::nearestSin(x) : portable_trig::nearestCos(x);
                const double exact = exactly(x, sine != 0);
                if (bitsOfDouble(glibc) != bitsOfDouble(exact)) ++glibcWrong;
                if (bitsOfDouble(nearest) != bitsOfDouble(exact)) {
                    ++nearestWrong;
                    std::fprintf(stderr, "nearest%s(%a) = %a, correctly rounded %a\n", sine ? "Sin" : "Cos", x,
                                 nearest, exact);
                }
                if (bitsOfDouble(glibc) != bitsOfDouble(nearest)) corrections[sine][bitsOfDouble(x)] = bitsOfDouble(glibc);
            }
            std::fprintf(stderr, "%s, %s: glibc not correctly rounded on %d of %d\n", setNames[set],
                         sine ? "sin" : "cos", glibcWrong, kDraws);
        }
    }
    std::fprintf(stderr, "nearest not correctly rounded on %d; table: %zu sines, %zu cosines\n", nearestWrong,
                 corrections[1].size(), corrections[0].size());

    __builtin_cpu_init();
    std::printf(
        "#pragma once\n"
        "// glibc's sin and cos (%s, %s) on the emission angles where they\n"
        "// differ from portable_trig's nearest double: every draw's polar angle for\n"
        "// the spread 2.5 and every draw's azimuth. %zu sines and %zu cosines;\n"
        "// the nearest double is the correctly rounded one on all of them.\n"
        "// Written by tools/make_trig_table.cpp; to make it again, on glibc and a\n"
        "// processor with FMA (glibc's sin and cos differ without it):\n"
        "//   cmake --build build --target make_trig_table\n"
        "//   build/tools/make_trig_table table > sim/PortableTrigTable.h\n"
        "\n"
        "#include <cstdint>\n"
        "\n"
        "// Bit patterns of the angle and of glibc's result, by the angle's.\n"
        "struct TrigCorrection {\n"
        "    uint64_t angle, value;\n"
        "};\n",
        gnu_get_libc_version(), __builtin_cpu_supports("fma") ? "x86-64 with FMA" : "without FMA",
        corrections[1].size(), corrections[0].size());
    const char *const names[2] = {"Cosine", "Sine"};
    for (int sine = 1; sine >= 0; --sine) {
        std::printf("\nconstexpr TrigCorrection k%sCorrections[] = {\n", names[sine]);
        for (const auto &entry : corrections[sine])
            std::printf("    {0x%016" PRIx64 ", 0x%016" PRIx64 "},\n", entry.first, entry.second);
        std::printf("};\n");
    }
    return nearestWrong == 0 ? 0 : 1;
}

// x rounded to a double with at most `bits` significant bits.
double roundedTo(mpfr_t x, int bits) {
    mpfr_t v;
    mpfr_init2(v, bits);
    mpfr_set(v, x, MPFR_RNDN);
    const double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return d;
}

// Prints hi and lo, x = hi + lo + less than 2^-106 |x|.
void printPair(const char *name, mpfr_t x) {
    mpfr_t rest;
    mpfr_init2(rest, mpfr_get_prec(x));
    const double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(rest, x, hi, MPFR_RNDN);
    std::printf("%s = {%a, %a}\n", name, hi, mpfr_get_d(rest, MPFR_RNDN));
    mpfr_clear(rest);
}

int constants() {
    mpfr_set_default_prec(2000);
    mpfr_t halfPi, rest, v;
    mpfr_inits(halfPi, rest, v, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(halfPi, MPFR_RNDN);
    mpfr_div_2ui(halfPi, halfPi, 1, MPFR_RNDN);
    mpfr_set(rest, halfPi, MPFR_RNDN);
    for (int part = 1; part <= 3; ++part) {
        const double d = roundedTo(rest, 33);
        std::printf("kPiOverTwo%d = %a\n", part, d);
        mpfr_sub_d(rest, rest, d, MPFR_RNDN);
    }
    std::printf("kPiOverTwo4 = %a\n", mpfr_get_d(rest, MPFR_RNDN));
    printPair("kPiOverTwo", halfPi);
    mpfr_ui_div(v, 2, halfPi, MPFR_RNDN);   // 4/pi
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);       // 2/pi
    std::printf("kTwoOverPi = %a\nkTwoOverPiBits = 0x0000000000000000,", mpfr_get_d(v, MPFR_RNDN));
    for (int word = 0; word < 20; ++word) {
        mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
        mpfr_t whole;
        mpfr_init2(whole, 2000);
        mpfr_floor(whole, v);
        mpfr_sub(v, v, whole, MPFR_RNDN);
        mpfr_div_2ui(whole, whole, 32, MPFR_RNDN);   // two halves of 32 bits
        mpfr_t high;
        mpfr_init2(high, 2000);
        mpfr_floor(high, whole);
        mpfr_sub(whole, whole, high, MPFR_RNDN);
        mpfr_mul_2ui(whole, whole, 32, MPFR_RNDN);
        const uint64_t bits = static_cast<uint64_t>(mpfr_get_ui(high, MPFR_RNDN)) << 32 | mpfr_get_ui(whole, MPFR_RNDN);
        std::printf(" 0x%016" PRIx64 ",", bits);
        mpfr_clears(whole, high, static_cast<mpfr_ptr>(nullptr));
    }
    std::printf("\n");
    for (int n = 2; n <= 23; ++n) {
        mpfr_fac_ui(v, static_cast<unsigned long>(n), MPFR_RNDN);
        mpfr_ui_div(v, 1, v, MPFR_RNDN);
        const std::string name = "1/" + std::to_string(n) + "!";
        printPair(name.c_str(), v);
    }
    mpfr_clears(halfPi, rest, v, static_cast<mpfr_ptr>(nullptr));
    return 0;
}

// nearestSin and nearestCos of x against MPFR; prints a difference.
long compare(double x) {
    long wrong = 0;
    for (int sine = 0; sine < 2; ++sine) {
        const double nearest = sine ? portable_trig::nearestSin(x) : portable_trig::nearestCos(x);
        const double exact = exactly(x, sine != 0);
        if (bitsOfDouble(nearest) != bitsOfDouble(exact)) {
            ++wrong;
            std::printf("nearest%s(%a) = %a, correctly rounded %a\n", sine ? "Sin" : "Cos", x, nearest, exact);
        }
    }
    return wrong;
}

// The bounds sim/PortableTrig.cpp derives for the careful phase: relative
// error below 2^-82.8, and below 2^-86.7 where |r| >= n 2^-64.
const double kCarefulBound = std::exp2(-82.8);
const double kCarefulBoundAway = std::exp2(-86.7);

// The largest error of the phases seen, with where.
struct Worst {
    double value = 0, x = 0;
    const char *what = "";
    void see(double v, double at, const char *name) {
        if (v > value) value = v, x = at, what = name;
    }
};

// |hi + lo - sin x| (or cos x), from MPFR at 320 bits; relative to the
// exact value when relative.
double errorOf(const portable_trig::Unrounded &u, double x, bool sine, bool relative) {
    mpfr_t angle, exact, value;
    mpfr_inits2(320, angle, exact, value, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(angle, x, MPFR_RNDN);
    if (sine)
        mpfr_sin(exact, angle, MPFR_RNDN);
    else
        mpfr_cos(exact, angle, MPFR_RNDN);
    mpfr_set_d(value, u.hi, MPFR_RNDN);
    mpfr_add_d(value, value, u.lo, MPFR_RNDN);   // exact at 320 bits
    mpfr_sub(value, value, exact, MPFR_RNDN);
    if (relative) mpfr_div(value, value, exact, MPFR_RNDN);
    const double e = std::fabs(mpfr_get_d(value, MPFR_RNDN));
    mpfr_clears(angle, exact, value, static_cast<mpfr_ptr>(nullptr));
    return e;
}

// The quick phase at x: its error over its bound.
void quickAt(double x, Worst &worst) {
    worst.see(errorOf(portable_trig::quickSin(x), x, true, false) / portable_trig::quickSin(x).bound, x, "sin");
    worst.see(errorOf(portable_trig::quickCos(x), x, false, false) / portable_trig::quickCos(x).bound, x, "cos");
}

// The careful phase at x: its relative error.
void carefulAt(double x, Worst &worst) {
    worst.see(errorOf(portable_trig::carefulSin(x), x, true, true), x, "sin");
    worst.see(errorOf(portable_trig::carefulCos(x), x, false, true), x, "cos");
}

double log2Of(double v) { return v > 0 ? std::log2(v) : -INFINITY; }

int check(long count) {
    long wrong = 0, tried = 0;
    bool bounded = true;
    mpfr_t v, r;
    mpfr_inits2(320, v, r, static_cast<mpfr_ptr>(nullptr));

    // The hardest reductions: the doubles next to multiples of pi/2, below
    // 2^19 and beyond, and the double nearest to one of all
    // (6381956970095103 2^797, 2^-61 from it).
    for (long n = 1; n <= count / 8; n += 1 + n / 64) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_si(v, v, n, MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
        const double near = mpfr_get_d(v, MPFR_RNDN);
        for (double x : {near, std::nextafter(near, 0.0), std::nextafter(near, INFINITY)}) {
            wrong += compare(x) + compare(-x);
            tried += 4;
        }
    }
    wrong += compare(std::ldexp(6381956970095103.0, 797));
    tried += 2;

    // The careful phase at the double nearest every multiple of pi/2 below
    // 2^19, the reduction's worst: its relative error, and the figures its
    // bound rests on.
    Worst carefulNear, carefulAway;   // |r| below n 2^-64, and the rest
    double smallestR = INFINITY, largestRatio = 0;
    long smallestAt = 0, largestAt = 0;
    for (long n = 1;; ++n) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_si(v, v, n, MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
        const double x = mpfr_get_d(v, MPFR_RNDN);
        if (x >= 0x1p19) break;
        mpfr_sub_d(r, v, x, MPFR_RNDN);
        const double rest = std::fabs(mpfr_get_d(r, MPFR_RNDN));
        if (rest < smallestR) smallestR = rest, smallestAt = n;
        if (n / rest > largestRatio) largestRatio = n / rest, largestAt = n;
        carefulAt(x, rest >= n * 0x1p-64 ? carefulAway : carefulNear);
    }
    // And near the quick range's multiples of pi/2, where the quick phase's
    // sums cancel: its error over its bound.
    Worst quick;
    for (int n = 1; n <= 4; ++n) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_si(v, v, n, MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
        const double near = mpfr_get_d(v, MPFR_RNDN);
        double below = near, above = near;
        for (int k = 0; k < 4096; ++k) {
            for (double x : {below, above}) quickAt(x, quick);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, INFINITY);
        }
    }
    mpfr_clears(v, r, static_cast<mpfr_ptr>(nullptr));
    // Every emission angle.
    for (int32_t draw = 0; draw < kDraws; ++draw) {
        for (double x : {static_cast<double>(emissionPolarAngle(draw, kGeneratorSpread)), emissionAzimuth(draw)})
            quickAt(x, quick);
    }

    // Pseudo-random doubles.
    uint64_t state = 0x9e3779b97f4a7c15ULL;
    for (long i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Exponents from 2^-30 to 2^1023, weighted to the small ones.
        const int exponent = i % 4 == 0 ? static_cast<int>(state >> 54) % 1054 - 30 : static_cast<int>(state >> 59) - 8;
        const uint64_t bits = (state & 0x800fffffffffffffULL) | static_cast<uint64_t>(exponent + 1023) << 52;
        const double x = doubleFromBits(bits);
        wrong += compare(x);
        tried += 2;
        if (std::fabs(x) >= 0x1p-27) carefulAt(x, carefulAway);
        // An angle of the quick range, from the same draw.
        const double q = 0x1p-27 + static_cast<double>(state >> 11) * 0x1p-53 * (202.5 / 32.0 - 0x1p-27);
        if (q < 202.5 / 32.0) quickAt(q, quick);
    }

    std::printf("%ld of %ld differ from the correctly rounded value\n", wrong, tried);
    std::printf("reduction below 2^19, at the double nearest n pi/2: smallest |r| 2^%.2f (n = %ld), "
                "largest n/|r| 2^%.2f (n = %ld)\n",
                log2Of(smallestR), smallestAt, log2Of(largestRatio), largestAt);
    std::printf("quick phase: largest error over its bound %.3g (%s %a)\n", quick.value, quick.what, quick.x);
    std::printf("careful phase within n 2^-64 of n pi/2: largest relative error 2^%.2f (%s %a), bound 2^-82.8\n",
                log2Of(carefulNear.value), carefulNear.what, carefulNear.x);
    std::printf("careful phase elsewhere: largest relative error 2^%.2f (%s %a), bound 2^-86.7\n",
                log2Of(carefulAway.value), carefulAway.what, carefulAway.x);
    if (!(quick.value < 1.0)) bounded = false;
    if (!(carefulNear.value < kCarefulBound)) bounded = false;
    if (!(carefulAway.value < kCarefulBoundAway)) bounded = false;
    if (!bounded) std::printf("a bound is exceeded\n");
    return wrong == 0 && bounded ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "steps" && argc == 2) return steps();
    if (mode == "table" && argc == 2) return table();
    if (mode == "constants" && argc == 2) return constants();
    if (mode == "check" && argc == 3) return check(std::atol(argv[2]));
    std::fprintf(stderr, "usage: make_trig_table steps | table | constants | check COUNT\n");
    return 2;
}
