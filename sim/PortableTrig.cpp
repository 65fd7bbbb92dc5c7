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
// (0.5% of the emission angles) the careful one: x = n pi/2 + r, r a double-double
// exact to about 2^-150 relative, then Taylor series in u = r^2 with their
// leading terms in double-double arithmetic, within about 2^-85 relative,
// rounded once. Every product's rounding error is found exactly by Dekker's
// method, every sum's by Knuth's, so the result depends on IEEE double
// operations alone.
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

// Double-double product and sum, normalised, each within a few units of
// 2^-104 relative (the sum where the two do not nearly cancel, as in the
// series here, whose terms fall fast).
inline Pair mul(Pair a, Pair b) {
    const Pair p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline Pair add(Pair a, Pair b) {
    const Pair s = twoSum(a.hi, b.hi);
    return quickTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

// pi/2 in four parts: the first three of at most 33 bits, so that n times
// each is exact for n < 2^20; together about 157 bits.
constexpr double kPiOverTwo1 = 0x1.921fb544p+0;
constexpr double kPiOverTwo2 = 0x1.0b4611a6p-34;
constexpr double kPiOverTwo3 = 0x1.3198a2ep-69;
constexpr double kPiOverTwo4 = 0x1.b839a252049c1p-104;
constexpr Pair kPiOverTwo = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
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
// cos r = 1 + u C(u), C(u) = sum of kCosine[j] u^j (u = r^2). For |r| <=
// pi/4 the omitted terms are below 2^-90 of the result. The leading ones are
// double-doubles; the rest (kSineTail, kCosineTail) single doubles, whose
// rounding errors stay below 2^-88 of the result.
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

// x below kLargeAngle (Cody and Waite): n x pi/2 subtracted part by part;
// n kPiOverTwo1 .. 3 are exact, x - n kPiOverTwo1 too (Sterbenz).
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
// below 2^-62 for a double, so the rest keeps at least 140 exact bits.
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

// The careful phase: sin r and cos r, rounded once, for |r| <= pi/4 (and a
// little more).
double carefulSine(Pair r) {
    const Pair u = mul(r, r);
    double tail = kSineTail[5];
    for (int j = 4; j >= 0; --j) tail = kSineTail[j] + u.hi * tail;
    // S4 = kSine[4] + u tail, its error below 2^-88 of the result.
    Pair s = quickTwoSum(kSine[4].hi, kSine[4].lo + u.hi * tail);
    for (int j = 3; j >= 0; --j) s = add(kSine[j], mul(u, s));
    const Pair r3 = mul(r, u);
    return add(r, mul(r3, s)).hi;
}

double carefulCosine(Pair r) {
    const Pair u = mul(r, r);
    double tail = kCosineTail[4];
    for (int j = 3; j >= 0; --j) tail = kCosineTail[j] + u.hi * tail;
    Pair c = quickTwoSum(kCosine[5].hi, kCosine[5].lo + u.hi * tail);
    for (int j = 4; j >= 0; --j) c = add(kCosine[j], mul(u, c));
    return add(Pair{1.0, 0.0}, mul(u, c)).hi;
}

// The careful phase for a finite x with |x| >= kTiny.
double carefulSin(double x) {
    const double ax = std::fabs(x);
    const Reduced reduced = ax <= kQuarterPi ? Reduced{0, {ax, 0.0}} : reduce(ax);
    double s;
    switch (reduced.quadrant) {
    case 0: s = carefulSine(reduced.r); break;
    case 1: s = carefulCosine(reduced.r); break;
    case 2: s = -carefulSine(reduced.r); break;
    default: s = -carefulCosine(reduced.r); break;
    }
    return x < 0.0 ? -s : s;
}

double carefulCos(double x) {
    const double ax = std::fabs(x);
    const Reduced reduced = ax <= kQuarterPi ? Reduced{0, {ax, 0.0}} : reduce(ax);
    switch (reduced.quadrant) {
    case 0: return carefulCosine(reduced.r);
    case 1: return -carefulSine(reduced.r);
    case 2: return -carefulCosine(reduced.r);
    default: return carefulSine(reduced.r);
    }
}

// The quick phase.

// Below it round(32 |x|) is a step of the table (kTrigSteps, i = 0 .. 202).
constexpr double kQuickRange = 202.5 / 32.0;

// a cos t + b sin t for |t| <= 1/64, where a and b are sin(i/32) and
// cos(i/32) or cos(i/32) and -sin(i/32): v.hi + v.lo and a bound on the
// distance to the exact value. Only b.hi t needs its exact product; the
// other terms are below 2^-12 |a| and 2^-18 |b| t, and each of their
// roundings, the series' omitted terms and the table's errors too stay
// within 2^-48 (|a| t^2 + |b| |t|^3) + 2^-100 |v|.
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

// Whether every value within q.bound of q.v.hi + q.v.lo rounds to q.v.hi
// (v normalised, v.hi a normal double).
inline bool roundsSurely(const Quick &q) {
    const uint64_t bits = bitsOfDouble(q.v.hi);
    const double ulp = doubleFromBits(bits & 0x7ff0000000000000ULL) * 0x1p-52;
    // Half the gap to the neighbour on lo's side; below a power of two the
    // gap is half an ulp.
    const bool towardZero = q.v.lo != 0.0 && (q.v.lo < 0.0) != (q.v.hi < 0.0);
    const bool powerOfTwo = (bits & 0xfffffffffffffULL) == 0;
    const double halfGap = towardZero && powerOfTwo ? 0.25 * ulp : 0.5 * ulp;
    return std::fabs(q.v.lo) + q.bound < halfGap && q.bound < 0.25 * halfGap;
}

// The step i and t = |x| - i/32 (exact) for |x| < kQuickRange.
inline const TrigStep &stepOf(double ax, double &t) {
    const double i = (ax * 32.0 + kRoundingShift) - kRoundingShift;
    t = ax - i * 0x1p-5;
    return kTrigSteps[static_cast<int>(i)];
}

inline Pair pairOf(const TrigPair &p) { return {p.hi, p.lo}; }

constexpr uint64_t kMagnitude = 0x7fffffffffffffffULL;
constexpr uint64_t kInfinityBits = 0x7ff0000000000000ULL;
constexpr double kTiny = 0x1p-27;   // below it sin x rounds to x, cos x to 1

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
double nearestSin(double x) {
    const double ax = doubleFromBits(bitsOfDouble(x) & kMagnitude);
    if (!(ax < doubleFromBits(kInfinityBits))) return x - x;   // NaN
    if (ax < kTiny) return x;
    if (ax < kQuickRange) {
        double t;
        const TrigStep &step = stepOf(ax, t);
        const Quick q = quickRotation(pairOf(step.sine), pairOf(step.cosine), t);
        if (roundsSurely(q)) return x < 0.0 ? -q.v.hi : q.v.hi;
    }
    return carefulSin(x);
}

double nearestCos(double x) {
    const double ax = doubleFromBits(bitsOfDouble(x) & kMagnitude);
    if (!(ax < doubleFromBits(kInfinityBits))) return x - x;   // NaN
    if (ax < kTiny) return 1.0;
    if (ax < kQuickRange) {
        double t;
        const TrigStep &step = stepOf(ax, t);
        const Quick q = quickRotation(pairOf(step.cosine), {-step.sine.hi, -step.sine.lo}, t);
        if (roundsSurely(q)) return q.v.hi;
    }
    return carefulCos(x);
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
