#include "sim/PortableTrig.h"

#include "sim/FloatBits.h"
#include "sim/PortableTrigSteps.h"
#include "sim/PortableTrigTable.h"
#include "sim/RoundingError.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Two phases (Ziv's strategy). The quick one, for |x| below kQuickRange
// (every emission angle): x = i/32 + t, sin(i/32) and cos(i/32) from a table
// of double-doubles, short series in t, with a bound on the error; when every
// value within the bound rounds to the same double, that is the result. Else
// (0.5% of the emission angles) the careful one: x = n pi/2 + r, r a
// double-double, then Taylor series in u = r^2 with their leading terms in
// double-double arithmetic, rounded once. Every product's rounding error is
// found exactly by Dekker's method, every sum's by Knuth's
// (sim/RoundingError.h), so the result depends on IEEE double operations
// alone.
//
// What follows proves, beside the code each step bounds:
// - the quick phase returns the correctly rounded result whenever it returns;
// - the careful phase's value before its one rounding is within 2^-82.8 of
//   the exact one, relative (2^-86.7 but within n 2^-64 of n pi/2 below
//   2^19), so its result is the correctly rounded one unless the exact value
//   lies within 2^-29.8 ulp of a halfway point (a double y has |y| < 2^53
//   ulp(y)). No emission angle is such a case: make_trig_table's table mode
//   compared nearestSin and nearestCos on all of them with MPFR.
// Notation: eps = 2^-53; an operation rounded to nearest is within eps of
// its exact result, relative; "a within k eps" means relative to a.
// tools/check-trig-table.sh measures both bounds against MPFR (the quick
// one on every emission angle and near every multiple of pi/2 in its range,
// the careful one near every multiple of pi/2 below 2^19, both on a million
// random angles): the figures it printed are below as "measured".
//
// Constants: sin(i/32) and cos(i/32) are sim/PortableTrigSteps.h, which
// tools/make_trig_table.cpp writes from MPFR; the hex digits of the others
// come from MPFR too ("make_trig_table constants" prints them).

namespace {

// hi + lo, with |lo| at most half an ulp of hi once normalised.
struct Pair {
    double hi, lo;
};

// a + b exactly, for |a| >= |b| (or a = 0).
inline Pair quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a + b exactly.
inline Pair twoSum(double a, double b) {
    const double s = a + b;
    return {s, sumError(a, b, s)};
}

// a * b exactly, for |a b| far from overflow and from the subnormal range.
inline Pair twoProduct(double a, double b) {
    const double p = a * b;
    double e;
    productError(a, b, p, e);
    return {p, e};
}

// Double-double product and sum, normalised. A double-double a = hi + lo
// has |lo| <= eps |hi|. The product: a.hi b.hi exactly (p), then the rounded
// products a.hi b.lo and a.lo b.hi (each within eps^2 |ab| after rounding),
// their rounded sum (2 eps^2), the rounded sum with p.lo (3 eps^2) and the
// dropped a.lo b.lo (eps^2): within 8 eps^2 = 2^-103. The sum: a.lo + b.lo
// and its sum with s.lo rounded, within eps^2 (|a| + |b|) and eps^2 (|a + b|
// + |a| + |b|): within 3 eps^2 (|a| + |b|), about 3 eps^2 |a + b| where the
// two do not cancel, as in the series here, whose terms fall fast.
inline Pair mul(Pair a, Pair b) {
    const Pair p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline Pair add(Pair a, Pair b) {
    const Pair s = twoSum(a.hi, b.hi);
    return quickTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

// pi/2 in four parts: the first three of at most 33 bits, so that n times
// each is exact for n < 2^20; the four sum to pi/2 within 2^-159.8.
constexpr double kPiOverTwo1 = 0x1.921fb544p+0;
constexpr double kPiOverTwo2 = 0x1.0b4611a6p-34;
constexpr double kPiOverTwo3 = 0x1.3198a2ep-69;
constexpr double kPiOverTwo4 = 0x1.b839a252049c1p-104;
constexpr Pair kPiOverTwo = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};   // within 2^-109
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kRoundingShift = 0x1.8p52;   // adding it rounds below 2^51 to an integer
// Below it the four-part reduction is exact to its last term.
constexpr double kLargeAngle = 0x1p19;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;   // just below pi/4

// The bits of 2/pi after the binary point, 64 a word, most significant
// first, behind one word of zeros (the bits at and before the point): enough
// for the largest double's reduction.
constexpr uint64_t kTwoOverPiBits[21] = {
    0x0000000000000000, 0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041,
    0xfe5163abdebbc561, 0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e,
    0xe88235f52ebb4484, 0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b,
    0x1ff897ffde05980f, 0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d,
    0x7527bac7ebe5f17b, 0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab,
    0xf0cfbc209af4361d,
};

// The careful phase.

// Taylor coefficients: sin r = r + r^3 S(u), S(u) = sum of kSine[j] u^j;
// cos r = 1 + u C(u), C(u) = sum of kCosine[j] u^j (u = r^2). The leading
// ones are double-doubles (within eps^2); the rest (kSineTail, kCosineTail)
// single doubles (within eps). Omitted, for |r| <= pi/4: from r^25/25! on in
// the sine, at most 2^-91.9 of sin r; from r^24/24! on in the cosine, at
// most 2^-86.9 of cos r (the terms alternate and fall, so the first one
// omitted bounds them; both ratios are largest at |r| = pi/4).
constexpr Pair kSine[5] = {
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},   // -1/3!
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},     // 1/5!
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},  // -1/7!
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6cp-73},     // 1/9!
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},   // -1/11!
};
constexpr double kSineTail[6] = {
    0x1.6124613a86d09p-33,    // 1/13!
    -0x1.ae7f3e733b81fp-41,   // -1/15!
    0x1.952c77030ad4ap-49,    // 1/17!
    -0x1.2f49b46814157p-57,   // -1/19!
    0x1.71b8ef6dcf572p-66,    // 1/21!
    -0x1.761b41316381ap-75,   // -1/23!
};
constexpr Pair kCosine[6] = {
    {-0x1p-1, 0.0},                                    // -1/2!
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},     // 1/4!
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},   // -1/6!
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},    // 1/8!
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},  // -1/10!
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},   // 1/12!
};
constexpr double kCosineTail[5] = {
    -0x1.93974a8c07c9dp-37,   // -1/14!
    0x1.ae7f3e733b81fp-45,    // 1/16!
    -0x1.6827863b97d97p-53,   // -1/18!
    0x1.e542ba4020225p-62,    // 1/20!
    -0x1.0ce396db7f853p-70,   // -1/22!
};

// x = n pi/2 + r for a finite x >= pi/4: n modulo 4 and r.
struct Reduced {
    int quadrant;
    Pair r;
};

// x below kLargeAngle (Cody and Waite): n x pi/2 subtracted part by part,
// n the integer nearest x kTwoOverPi, n < 2^18.35 (so |r| <= pi/4 + 2^-33).
// Exact: n kPiOverTwo1 .. 3 (19 + 33 bits), t = x - n kPiOverTwo1 (Sterbenz:
// for n >= 1 they are within a factor 2), both twoSums, and the last
// quickTwoSum (|s2.hi| >= |lo|, since |r| >= 2^-60.5 on every double here).
// Rounded: n kPiOverTwo4 (below n 2^-103.2, so within n 2^-156.2), s.lo +
// s2.lo (each below eps (|r| + n 2^-68.7): within 2 eps^2 |r| + n 2^-174),
// and lo (below 2 eps |r| + n 2^-103.2: within 2 eps^2 |r| + n 2^-156.2);
// with the four parts' n 2^-159.8 the error of r is below n 2^-155.1 + 2^-104
// |r|. Relative to r that is largest where r is smallest for its n: over
// every double in [pi/4, 2^19), n/|r| is at most 2^71.97 (n = 204551, r
// 2^-54.33; the smallest r is 2^-60.49, at n = 29; make_trig_table check
// finds both), so r is within 2^-83.0; where |r| >= n 2^-64, within 2^-91.0.
inline Reduced reduceModerate(double x) {
    const double n = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
    const double t = x - n * kPiOverTwo1;
    const Pair s = twoSum(t, -(n * kPiOverTwo2));
    const Pair s2 = twoSum(s.hi, -(n * kPiOverTwo3));
    const double lo = (s.lo + s2.lo) - n * kPiOverTwo4;
    return {static_cast<int>(static_cast<int64_t>(n) & 3), quickTwoSum(s2.hi, lo)};
}

// 64 bits of 2/pi from bit `first` on (bit 1 is the first after the point;
// bits at or before the point are 0). first >= -62.
inline uint64_t twoOverPiBits(int first) {
    const int at = first + 63;   // place in kTwoOverPiBits
    const int word = at / 64, shift = at % 64;
    const uint64_t high = kTwoOverPiBits[word] << shift;
    return shift == 0 ? high : high | kTwoOverPiBits[word + 1] >> (64 - shift);
}

// x at or above kLargeAngle, finite (Payne and Hanek): x = m 2^e with m an
// integer of 53 bits. The bits of 2/pi before bit e - 1 give multiples of 4
// in m 2^e 2/pi; the 256 from there on give it modulo 4 as a fixed-point
// number f with 254 fraction bits, exact to m 2^-254 < 2^-201. Rounded to
// the nearest quadrant, the rest times pi/2 is r. |x - n pi/2| is never
// below 2^-62 for a double, so the rest keeps at least 140 exact bits; its
// top 106 are taken (within 2^-105) and multiplied by kPiOverTwo (within
// 2^-109.7, and 8 eps^2 for mul): r within 2^-102.4.
inline Reduced reduceLarge(double x) {
    const uint64_t bits = bitsOfDouble(x);
    const int e = static_cast<int>(bits >> 52) - 1075;
    const uint64_t m = (bits & 0xfffffffffffffULL) | 1ULL << 52;
    __extension__ typedef unsigned __int128 Wide;
    // f = m times the 256 bits, modulo 2^256; words most significant first.
    uint64_t f[4];
    Wide carry = 0;
    for (int i = 3; i >= 0; --i) {
        const Wide p = static_cast<Wide>(m) * twoOverPiBits(e - 1 + 64 * i) + carry;
        f[i] = static_cast<uint64_t>(p);
        carry = p >> 64;
    }
    // The quadrant: the two top bits after adding one half (bit 253).
    const int quadrant = static_cast<int>((f[0] + (1ULL << 61)) >> 62);
    // The rest, in [-1/2, 1/2): the fraction bits, less one when the half
    // carried into the quadrant; kept as its magnitude.
    f[0] &= (1ULL << 62) - 1;
    const bool negative = (f[0] >> 61) != 0;
    if (negative) {   // 2^254 - f
        uint64_t borrow = 1;
        for (int i = 3; i >= 0; --i) {
            f[i] = ~f[i] + borrow;
            borrow = borrow != 0 && f[i] == 0 ? 1 : 0;
        }
        f[0] &= (1ULL << 62) - 1;
    }
    // Its top 106 bits, exactly, as hi + lo (it is never 0).
    int word = 0;
    while (word < 3 && f[word] == 0) ++word;
    const int z = __builtin_clzll(f[word]);
    const uint64_t next = word + 1 < 4 ? f[word + 1] : 0;
    const uint64_t after = word + 2 < 4 ? f[word + 2] : 0;
    const uint64_t a = z == 0 ? f[word] : f[word] << z | next >> (64 - z);
    const uint64_t b = z == 0 ? next : next << z | after >> (64 - z);
    // a's top bit has weight 2^(1 - shift); hi holds a's top 53 bits, lo
    // the next 53.
    const int shift = 64 * word + z;
    const double hiScale = doubleFromBits(static_cast<uint64_t>(1023 - 51 - shift) << 52);
    const double loScale = doubleFromBits(static_cast<uint64_t>(1023 - 104 - shift) << 52);
    const double hi = static_cast<double>(static_cast<int64_t>(a >> 11)) * hiScale;
    const double lo = static_cast<double>(static_cast<int64_t>((a & 0x7ff) << 42 | b >> 22)) * loScale;
    Pair r = mul(quickTwoSum(hi, lo), kPiOverTwo);
    if (negative) r = {-r.hi, -r.lo};
    return {quadrant & 3, r};
}

// x = n pi/2 + r for a finite x >= pi/4.
inline Reduced reduce(double x) { return x < kLargeAngle ? reduceModerate(x) : reduceLarge(x); }

// The careful phase: sin r and cos r before their one rounding, for |r| <=
// pi/4 (and the 2^-33 more of reduceModerate, which changes no figure here).
// The tail in double: the Horner steps on u.hi, within eps of u, keep it
// within 2.01 eps, its first term 1/13! (1/14! for the cosine) dominating; the
// lo part of S4 = kSine[4] + u tail adds two roundings, so S4 is within
// 4.01 eps |u tail| <= 4.01 eps (pi/4)^2/13! = 2^-84.2, absolute. In sin r it
// is multiplied by r^3 u^4 = r^11: at most 2^-87.6 of sin r. The cosine's C5
// likewise within 2^-88.0, multiplied by u^6 = r^12: at most 2^-91.7 of cos r.
// The double-double steps: each Horner step s = kSine[j] + u s has
// |u s| < |kSine[j]|/32 ((pi/4)^2 over (2j+4)(2j+5) >= 20), so it adds at
// most 8 + 3.3 eps^2 and shrinks what came before 32-fold: S and C within
// 13 eps^2; r^3 S and u C within 13 + 8 + 8 + 8 = 37 eps^2 (u, r^3 and the
// product); the last sum, with |r^3 S| < 0.12 |sin r| and |u C| < 0.44
// |cos r|, within 9 eps^2 for the sine and 22 eps^2 = 2^-101.5 for the
// cosine. Sum of it all, with the omitted terms: sin r within 2^-87.4, cos r
// within 2^-86.8; with r's own error (which moves sin r and cos r by at most
// as much, absolute, and |sin r| >= 0.9 |r|), the result is within 2^-82.8,
// and within 2^-86.7 but where |r| < n 2^-64 < 2^-45.6 below 2^19.
// Measured (make_trig_table check 1000000): 2^-86.99 at the doubles nearest
// the multiples of pi/2 below 2^19, 2^-86.89 elsewhere.
Pair carefulSine(Pair r) {
    const Pair u = mul(r, r);
    double tail = kSineTail[5];
    for (int j = 4; j >= 0; --j) tail = kSineTail[j] + u.hi * tail;
    Pair s = quickTwoSum(kSine[4].hi, kSine[4].lo + u.hi * tail);
    for (int j = 3; j >= 0; --j) s = add(kSine[j], mul(u, s));
    const Pair r3 = mul(r, u);
    return add(r, mul(r3, s));
}

Pair carefulCosine(Pair r) {
    const Pair u = mul(r, r);
    double tail = kCosineTail[4];
    for (int j = 3; j >= 0; --j) tail = kCosineTail[j] + u.hi * tail;
    Pair c = quickTwoSum(kCosine[5].hi, kCosine[5].lo + u.hi * tail);
    for (int j = 4; j >= 0; --j) c = add(kCosine[j], mul(u, c));
    return add(Pair{1.0, 0.0}, mul(u, c));
}

inline Pair negated(Pair a) { return {-a.hi, -a.lo}; }

// |x| = n pi/2 + r for a finite x with |x| >= kTiny; r = |x|, exact, where
// |x| <= kQuarterPi.
inline Reduced reductionOf(double x) {
    const double ax = std::fabs(x);
    return ax <= kQuarterPi ? Reduced{0, {ax, 0.0}} : reduce(ax);
}

// The quick phase.

// Below it round(32 |x|) is a step of the table (kTrigSteps, i = 0 .. 202).
constexpr double kQuickRange = 202.5 / 32.0;

// a cos t + b sin t for |t| <= 1/64, where a and b are sin(i/32) and
// cos(i/32) or cos(i/32) and -sin(i/32): v.hi + v.lo and a bound on its
// distance to the exact value. With A = |a| and B = |b t|, the exact value is
//   a.hi + b.hi t                             exactly s.hi + s.lo + p.lo
//   + a.lo + b.lo t + b.hi (sin t - t) + a.hi (cos t - 1)      rest, rounded
//   + a.lo (cos t - 1) + b.lo (sin t - t)                      dropped
//   + the table's errors                      below eps^2 (A + B)
// and the errors, each a multiple of A t^2 or B t^2 (t^2 <= 2^-12):
// - cosTail = t^2 (-1/2 + t^2 (...)): t2 within eps, the bracket within 1.001
//   eps (its sum with -1/2; the small part's errors are below 2^-16 of it),
//   the product and a.hi cosTail within 2 eps more: 2.01 eps A t^2. The
//   omitted t^10/10! and beyond: below 2^-69 A t^2.
// - sinTail = t^3 (-1/6 + t^2 (...)): -1/6 within eps, the sum one more, t
//   t2 two, the products two: 6.01 eps of B t^2/6, 1.01 eps B t^2. The
//   omitted t^9/9! and beyond: below 0.73 eps B t^2.
// - dropped: below eps A t^2/2 and eps B t^2/6.
// - rest's three sums: eps (A t^2/2 + 2 B t^2/6) + 3 eps^2 (A + B); b.lo t:
//   eps^2 B; s.lo + p.lo (each below eps (A + B)): 2 eps^2 (A + B); its sum
//   with rest: eps (A t^2/2 + B t^2/6) + 3 eps^2 (A + B).
// In all below 3.51 eps A t^2 + 2.41 eps B t^2 + 10 eps^2 (A + B), so below
// 2^-51 (A + B) t^2 + 2^-102.6 (A + B). The last term is below 2^-101 |v|
// where A and B differ more than twofold (then |v| > 0.49 max(A, B) >=
// (A + B)/3.1). Elsewhere i >= 1 (for i = 0 one of A and B is 0), so A >=
// 2^-9.01 (the least |sin(i/32)| and |cos(i/32)|, at i = 201) and |t| >= A/2
// >= 2^-10.01: there the last term is below 2^-82 (A + B) t^2. So the bound
// below, 2^-48 (A + B) t^2 + 2^-100 |v|, holds, with room for its own
// roundings. Measured (make_trig_table check 1000000, every emission angle
// among them): the error is at most 0.077 of the bound.
struct Quick {
    Pair v;
    double bound;
};
inline Quick quickRotation(Pair a, Pair b, double t) {
    const double t2 = t * t;
    // sin t - t and cos t - 1, series to t^7 and t^8.
    const double sinTail = t * t2 * (-0x1.5555555555555p-3 + t2 * (0x1.1111111111111p-7 + t2 * -0x1.a01a01a01a01ap-13));
    const double cosTail =
        t2 * (-0x1p-1 + t2 * (0x1.5555555555555p-5 + t2 * (-0x1.6c16c16c16c17p-10 + t2 * 0x1.a01a01a01a01ap-16)));
    const Pair p = twoProduct(b.hi, t);
    const Pair s = twoSum(a.hi, p.hi);
    const double rest = ((a.lo + b.lo * t) + b.hi * sinTail) + a.hi * cosTail;
    const Pair v = twoSum(s.hi, (s.lo + p.lo) + rest);
    const double bound = 0x1p-48 * (std::fabs(a.hi) * t2 + std::fabs(b.hi * t) * t2) + 0x1p-100 * std::fabs(v.hi);
    return {v, bound};
}

// Whether every value within q.bound of hi + lo rounds to hi (hi + lo
// normalised, hi a normal double, as every sine and cosine of the quick range
// is). Such a value lies within |lo| + bound of hi: on lo's side that must
// be below half the gap to the neighbour there (a quarter ulp toward zero
// from a power of two, else half an ulp); on the other side it is at most
// bound, kept below a quarter of that and so below half the gap there, which
// is at least half of lo's side's. Then hi is the correctly rounded value.
inline bool roundsSurely(const portable_trig::Unrounded &q) {
    const uint64_t bits = bitsOfDouble(q.hi);
    const double ulp = doubleFromBits(bits & 0x7ff0000000000000ULL) * 0x1p-52;
    const bool towardZero = q.lo != 0.0 && (q.lo < 0.0) != (q.hi < 0.0);
    const bool powerOfTwo = (bits & 0xfffffffffffffULL) == 0;
    const double halfGap = towardZero && powerOfTwo ? 0.25 * ulp : 0.5 * ulp;
    return std::fabs(q.lo) + q.bound < halfGap && q.bound < 0.25 * halfGap;
}

// The step i and t = |x| - i/32 for |x| < kQuickRange: |t| <= 1/64, exact
// (Sterbenz: for i >= 1, |x| and i/32 are within a factor 2).
inline const TrigStep &stepOf(double ax, double &t) {
    const double i = (ax * 32.0 + kRoundingShift) - kRoundingShift;
    t = ax - i * 0x1p-5;
    return kTrigSteps[static_cast<int>(i)];
}

inline Pair pairOf(const TrigPair &p) { return {p.hi, p.lo}; }

constexpr uint64_t kMagnitude = 0x7fffffffffffffffULL;
constexpr uint64_t kInfinityBits = 0x7ff0000000000000ULL;
// Below it sin x rounds to x and cos x to 1: |sin x - x| <= |x|^3/6 <
// 2^-56.6 |x| and 1 - cos x <= x^2/2 < 2^-55, less than a quarter ulp of x
// and of 1.
constexpr double kTiny = 0x1p-27;

// The correction tables by hash, for a lookup in a probe or two: an angle
// sits in the slot of its hash or in the next free one after it.
constexpr int kSlots = 512;
constexpr uint64_t kNoAngle = ~0ULL;   // a NaN's bits: never a table's angle
struct CorrectionIndex {
    uint64_t angle[kSlots];
    uint64_t value[kSlots];
};

constexpr int slotOf(uint64_t angle) { return static_cast<int>((angle * 0x9e3779b97f4a7c15ULL) >> 55); }

template <int N>
constexpr CorrectionIndex indexOf(const TrigCorrection (&table)[N]) {
    static_assert(2 * N <= kSlots, "the index stays at most half full");
    CorrectionIndex index{};
    for (int slot = 0; slot < kSlots; ++slot) index.angle[slot] = kNoAngle;
    for (int i = 0; i < N; ++i) {
        int slot = slotOf(table[i].angle);
        while (index.angle[slot] != kNoAngle) slot = (slot + 1) % kSlots;
        index.angle[slot] = table[i].angle;
        index.value[slot] = table[i].value;
    }
    return index;
}

constexpr CorrectionIndex kSineIndex = indexOf(kSineCorrections);
constexpr CorrectionIndex kCosineIndex = indexOf(kCosineCorrections);

// glibc's result for x, if the index holds x.
bool tabled(const CorrectionIndex &index, double x, double &value) {
    const uint64_t key = bitsOfDouble(x);
    for (int slot = slotOf(key); index.angle[slot] != kNoAngle; slot = (slot + 1) % kSlots) {
        if (index.angle[slot] == key) {
            value = doubleFromBits(index.value[slot]);
            return true;
        }
    }
    return false;
}

}  // namespace

namespace portable_trig {
Unrounded quickSin(double x) {
    const double ax = std::fabs(x);
    double t;
    const TrigStep &step = stepOf(ax, t);
    const Quick q = quickRotation(pairOf(step.sine), pairOf(step.cosine), t);
    return x < 0.0 ? Unrounded{-q.v.hi, -q.v.lo, q.bound} : Unrounded{q.v.hi, q.v.lo, q.bound};
}

Unrounded quickCos(double x) {
    double t;
    const TrigStep &step = stepOf(std::fabs(x), t);
    const Quick q = quickRotation(pairOf(step.cosine), negated(pairOf(step.sine)), t);
    return {q.v.hi, q.v.lo, q.bound};
}

Unrounded carefulSin(double x) {
    const Reduced reduced = reductionOf(x);
    Pair s;
    switch (reduced.quadrant) {
    case 0: s = carefulSine(reduced.r); break;
    case 1: s = carefulCosine(reduced.r); break;
    case 2: s = negated(carefulSine(reduced.r)); break;
    default: s = negated(carefulCosine(reduced.r)); break;
    }
    if (x < 0.0) s = negated(s);
    return {s.hi, s.lo, 0.0};
}

Unrounded carefulCos(double x) {
    const Reduced reduced = reductionOf(x);
    Pair c;
    switch (reduced.quadrant) {
    case 0: c = carefulCosine(reduced.r); break;
    case 1: c = negated(carefulSine(reduced.r)); break;
    case 2: c = negated(carefulCosine(reduced.r)); break;
    default: c = carefulSine(reduced.r); break;
    }
    return {c.hi, c.lo, 0.0};
}

double nearestSin(double x) {
    const double ax = doubleFromBits(bitsOfDouble(x) & kMagnitude);
    if (!(ax < doubleFromBits(kInfinityBits))) return x - x;   // NaN
    if (ax < kTiny) return x;
    if (ax < kQuickRange) {
        const Unrounded q = quickSin(x);
        if (roundsSurely(q)) return q.hi;
    }
    return carefulSin(x).hi;
}

double nearestCos(double x) {
    const double ax = doubleFromBits(bitsOfDouble(x) & kMagnitude);
    if (!(ax < doubleFromBits(kInfinityBits))) return x - x;   // NaN
    if (ax < kTiny) return 1.0;
    if (ax < kQuickRange) {
        const Unrounded q = quickCos(x);
        if (roundsSurely(q)) return q.hi;
    }
    return carefulCos(x).hi;
}
}  // namespace portable_trig

double portableSin(double x) {
    double value;
    if (tabled(kSineIndex, x, value)) return value;
    return portable_trig::nearestSin(x);
}

double portableCos(double x) {
    double value;
    if (tabled(kCosineIndex, x, value)) return value;
    return portable_trig::nearestCos(x);
}
