#include "sim/PortableTrig.h"

#include "sim/FloatBits.h"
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
// Constants: the hex digits come from MPFR (tools/make_trig_table.cpp,
// "constants", prints them).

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

// sin(i/32) and cos(i/32), i = 0 .. 202.
struct Step {
    Pair sine, cosine;
};
constexpr Step kSteps[203] = {
    {{0x0p+0, 0x0p+0}, {0x1p+0, 0x0p+0}},
    {{0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60}, {0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55}},
    {{0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59}, {0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55}},
    {{0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60}, {0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55}},
    {{0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59}, {0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55}},
    {{0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57}, {0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55}},
    {{0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59}, {0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55}},
    {{0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57}, {0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57}},
    {{0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57}, {0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55}},
    {{0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56}, {0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55}},
    {{0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63}, {0x1.e733ea0193d4p-1, -0x1.6428b3546ce13p-55}},
    {{0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57}, {0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58}},
    {{0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57}, {0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58}},
    {{0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56}, {0x1.d653f073e404p-1, -0x1.76236434bec37p-55}},
    {{0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56}, {0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55}},
    {{0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57}, {0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56}},
    {{0x1.eaee8744b05fp-2, -0x1.789b43c9b027dp-58}, {0x1.c1528065b7d5p-1, -0x1.892111312e828p-55}},
    {{0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55}, {0x1.b96eeef58840ep-1, 0x1.45a3cc78fadep-58}},
    {{0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55}, {0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56}},
    {{0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56}, {0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57}},
    {{0x1.2b91dea88421ep-1, -0x1.fa371db216abp-55}, {0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55}},
    {{0x1.386597456282bp-1, -0x1.10fada93b07a8p-56}, {0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55}},
    {{0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55}, {0x1.8bb105a5dc9p-1, 0x1.863e03e9474c1p-55}},
    {{0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55}, {0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57}},
    {{0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55}, {0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57}},
    {{0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55}, {0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56}},
    {{0x1.73b7680dea578p-1, -0x1.2248306dc12a2p-56}, {0x1.6018526f563dfp-1, 0x1.46ca5e0e432dp-55}},
    {{0x1.7e893f5037959p-1, 0x1.0eefbaa650c4cp-55}, {0x1.544f10f592ca5p-1, -0x1.e7ae8e6c7a62fp-55}},
    {{0x1.88fb7640b8da2p-1, -0x1.49987c11efaa3p-55}, {0x1.4830bd7d4ceb3p-1, 0x1.df77ff20d5448p-55}},
    {{0x1.930b705f9f85ap-1, -0x1.09ae60f413f4p-61}, {0x1.3bc05f8b3a656p-1, 0x1.dab7124aa8c6dp-55}},
    {{0x1.9cb6a9bbce64bp-1, -0x1.4f3e7a32f8d0cp-56}, {0x1.2f011326420e4p-1, 0x1.8e30efe9e96c2p-56}},
    {{0x1.a5fab793d29c8p-1, 0x1.7482b1e8e6d85p-55}, {0x1.21f608107e37ap-1, -0x1.0a3f22ad6358p-55}},
    {{0x1.aed548f090ceep-1, 0x1.06374f484e288p-59}, {0x1.14a280fb5068cp-1, -0x1.b71edcc9344bcp-55}},
    {{0x1.b74427397fca2p-1, 0x1.da351af253ee4p-55}, {0x1.0709d2b6b95eep-1, -0x1.71cc4ee678c32p-55}},
    {{0x1.bf4536c24bb85p-1, 0x1.97632053703fp-55}, {0x1.f25ec6b852fc2p-2, 0x1.445cbca9a80a8p-56}},
    {{0x1.c6d67751be646p-1, 0x1.d163b7b4fe389p-56}, {0x1.d62d52e9fdfa9p-2, 0x1.f6eae4ae67d35p-58}},
    {{0x1.cdf604a1cadcep-1, -0x1.6b50757f2fa4p-56}, {0x1.b9865639d0596p-2, -0x1.931bd06786cb9p-56}},
    {{0x1.d4a216d89c717p-1, 0x1.d4810b29c8736p-55}, {0x1.9c70fa40c279dp-2, -0x1.6346cef9b5fa7p-58}},
    {{0x1.dad902fa8ac87p-1, 0x1.ea5e370875907p-58}, {0x1.7ef4842f0bccdp-2, 0x1.83529407722f1p-56}},
    {{0x1.e0993b54d68f6p-1, -0x1.f26cc0d6a7cecp-58}, {0x1.611852fae0769p-2, -0x1.71272938d7ae8p-57}},
    {{0x1.e5e14fe11418cp-1, 0x1.f26492c1c25ap-57}, {0x1.42e3dd88bd952p-2, -0x1.353a9f74bf255p-57}},
    {{0x1.eaafeea12b0c4p-1, 0x1.d7af5fa4a5c74p-57}, {0x1.245eb0cdba154p-2, -0x1.c4555428fdfb4p-57}},
    {{0x1.ef03e3f3d42a2p-1, 0x1.0572b0573c404p-59}, {0x1.05906dec537dap-2, 0x1.12c3f77448473p-61}},
    {{0x1.f2dc1ae18002ep-1, -0x1.be7521dc7c74p-58}, {0x1.cd0190985ef77p-3, -0x1.11be2ffbeed45p-58}},
    {{0x1.f6379d619369dp-1, 0x1.6b296ac1928abp-55}, {0x1.8e6f075a987d6p-3, 0x1.a57e7fd1918d8p-62}},
    {{0x1.f9159497e853fp-1, 0x1.66c77a4219a37p-56}, {0x1.4f78e46e35a46p-3, -0x1.82bbe6c49f2bp-59}},
    {{0x1.fb75490a83c2cp-1, 0x1.d9fbeed39ae46p-55}, {0x1.102ee507ff5fp-3, -0x1.77ec7eee89a9bp-57}},
    {{0x1.fd5622cf734eap-1, 0x1.576f5c33de713p-55}, {0x1.a141b6a6da89dp-4, 0x1.dd0de04944ab6p-58}},
    {{0x1.feb7a9b2c6d8bp-1, -0x1.0c8f40129a886p-56}, {0x1.21bd54fc5f9a7p-4, 0x1.0fcb936b1ce7ep-58}},
    {{0x1.ff9985549ce69p-1, 0x1.57aa6cfbfc93dp-55}, {0x1.43e10afde8436p-5, -0x1.fc499d21a932p-60}},
    {{0x1.fffb7d3f3a253p-1, -0x1.2d4934e6c1f3dp-56}, {0x1.0fd9d5c093df5p-7, -0x1.50076d7383a18p-64}},
    {{0x1.ffdd78f5268bfp-1, 0x1.f41fc70ae37ddp-56}, {-0x1.780a3ac0ba58bp-6, 0x1.d5e43e408abb2p-63}},
    {{0x1.ff3f7ff74c9a7p-1, -0x1.10dae3aca52fep-55}, {-0x1.bbd1afe4369efp-5, 0x1.50fbc01ce6562p-59}},
    {{0x1.fe21b9c319278p-1, 0x1.8ac14da77e504p-59}, {-0x1.5d97a825ea2aap-4, -0x1.72c8c2a1b0d92p-58}},
    {{0x1.fc846dc89c3afp-1, 0x1.75931f07e378ap-55}, {-0x1.dcef1441cb33cp-4, -0x1.f2bc7445c5208p-58}},
    {{0x1.fa680358ad68ap-1, 0x1.89f16c1748c9ap-55}, {-0x1.2de7a38a3ff6fp-3, 0x1.054bfdacd158ep-59}},
    {{0x1.f7cd018b18246p-1, -0x1.c06b85582fc39p-56}, {-0x1.6d0c449d3e98ap-3, -0x1.623c28c417034p-58}},
    {{0x1.f4b40f1cd6831p-1, 0x1.98c5d3c1c9353p-55}, {-0x1.abd5a485cce28p-3, -0x1.ebfb11995e71ep-62}},
    {{0x1.f11df24662dadp-1, -0x1.09b7c1ab8f94bp-56}, {-0x1.ea34113fa728fp-3, 0x1.abd498353e0e9p-57}},
    {{0x1.ed0b908a2aac3p-1, -0x1.4ece5211b2c6ap-56}, {-0x1.140bf9c1636a7p-2, 0x1.4fbce747bfd47p-58}},
    {{0x1.e87dee7b2f393p-1, -0x1.06241f0ee831p-59}, {-0x1.32b8e9548fce1p-2, 0x1.3fc0930cc38b6p-56}},
    {{0x1.e3762f7be2204p-1, -0x1.0272412ab7375p-55}, {-0x1.51192c465a31bp-2, -0x1.053ee416dfe5ap-56}},
    {{0x1.ddf595754e444p-1, -0x1.4ce8990cb150ep-56}, {-0x1.6f252aae8625bp-2, 0x1.ae75f52c15a19p-57}},
    {{0x1.d7fd80869f372p-1, -0x1.c342d6d256f85p-57}, {-0x1.8cd561b589476p-2, -0x1.acf78510604dap-59}},
    {{0x1.d18f6ead1b446p-1, -0x1.02a3dbf3bffb2p-56}, {-0x1.aa22657537205p-2, 0x1.6f3341d4d1235p-56}},
    {{0x1.caacfb64a61cdp-1, -0x1.fbf52442206c4p-56}, {-0x1.c704e2d3b0cbfp-2, 0x1.0908c2140ecf5p-60}},
    {{0x1.c357df40e4024p-1, -0x1.f162bd32468fep-56}, {-0x1.e375a15821ab9p-2, -0x1.a0e030d758208p-59}},
    {{0x1.bb91ef7f1729ep-1, 0x1.ba36b4a8034e5p-59}, {-0x1.ff6d84f8d3facp-2, -0x1.b3aa6bb754ef4p-59}},
    {{0x1.b35d1d90d2dd6p-1, -0x1.d3d716afba31dp-57}, {-0x1.0d72c7f114e12p-1, 0x1.6788abb417645p-55}},
    {{0x1.aabb769fa1ad3p-1, 0x1.ead5c74acefc3p-55}, {-0x1.1aeb721b04367p-1, -0x1.4ee940f7119e4p-56}},
    {{0x1.a1af2309bdca6p-1, -0x1.8b169e843eaf8p-55}, {-0x1.281d62e1a3938p-1, 0x1.6a2cae7608016p-55}},
    {{0x1.983a65d7fc58p-1, 0x1.d8dba65860c9p-55}, {-0x1.35054dda59168p-1, -0x1.664c0a672acb8p-55}},
    {{0x1.8e5f9c2d0e3a9p-1, 0x1.5dc0da4ffdf4ep-55}, {-0x1.419ff91b9ba6dp-1, 0x1.9a10a4b5cbe7ep-55}},
    {{0x1.84213cae3a92p-1, 0x1.298047b6629bap-55}, {-0x1.4dea3e0b69097p-1, -0x1.2bc301ec35804p-55}},
    {{0x1.7981d6e5b8b11p-1, -0x1.9fcdb3acf5b7p-57}, {-0x1.59e10a28e82edp-1, 0x1.f53d598593a6cp-57}},
    {{0x1.6e84129ed0f95p-1, 0x1.a56bab25774afp-55}, {-0x1.65815fd1054fdp-1, -0x1.a156030f696b6p-55}},
    {{0x1.632aaf3bed93bp-1, 0x1.0637f900540a7p-60}, {-0x1.70c856fdd6b67p-1, 0x1.a18459c4d6abdp-55}},
    {{0x1.57788306c57f6p-1, 0x1.a7131e3be9006p-56}, {-0x1.7bb31e009a57bp-1, 0x1.541fc31d208bdp-55}},
    {{0x1.4b707a7acdecdp-1, -0x1.ef71ae7061d34p-55}, {-0x1.863efa361dc25p-1, -0x1.5e50f57769cbap-56}},
    {{0x1.3f15978a1f45fp-1, -0x1.be1f86c7149adp-56}, {-0x1.906948b56347dp-1, 0x1.26b777679a478p-57}},
    {{0x1.326af0dcfcab1p-1, -0x1.fd42734161659p-55}, {-0x1.9a2f7ef858b7dp-1, -0x1.587cfaa17e973p-56}},
    {{0x1.2573b10c2dffep-1, 0x1.0cb85186507c5p-56}, {-0x1.a38f2b7e75819p-1, 0x1.bd5e7c6d218f8p-57}},
    {{0x1.183315d65df2ap-1, -0x1.41089cbc8c0afp-55}, {-0x1.ac85f6691793ep-1, 0x1.eb962bc7b74ap-55}},
    {{0x1.0aac6f50aea35p-1, -0x1.49fd3bc15c939p-55}, {-0x1.b511a21177e5ep-1, -0x1.75f0809e1e829p-55}},
    {{0x1.f9c63e25718c7p-2, -0x1.da7d3b28b8de6p-58}, {-0x1.bd300b98112c3p-1, -0x1.0e2cbb26ca4edp-55}},
    {{0x1.ddb52ebc547f7p-2, 0x1.8b4ca4f49f731p-56}, {-0x1.c4df2b6d54e0cp-1, 0x1.f42713219f479p-55}},
    {{0x1.c12cb48474a24p-2, -0x1.7eea8e847d17dp-56}, {-0x1.cc1d15d38c71cp-1, -0x1.6b76b64db6c33p-55}},
    {{0x1.a433f17654f04p-2, -0x1.8273ee47f959dp-56}, {-0x1.d2e7fb59c6201p-1, -0x1.106e2c45a122ep-56}},
    {{0x1.86d2239c183fbp-2, 0x1.f838db9ee6256p-56}, {-0x1.d93e294faed14p-1, 0x1.421d74d654ed8p-56}},
    {{0x1.690ea3420861p-2, -0x1.5c3804d08d097p-56}, {-0x1.df1e0a323be1p-1, -0x1.f8360382131eep-55}},
    {{0x1.4af0e1208cd6dp-2, 0x1.4923b3ae7090ap-56}, {-0x1.e486261109c75p-1, -0x1.e72962145517bp-59}},
    {{0x1.2c80648006a85p-2, 0x1.c9458401665b5p-58}, {-0x1.e97522ec563bcp-1, 0x1.35dac6006c32ap-55}},
    {{0x1.0dc4c95708521p-2, 0x1.4fefad09e5717p-60}, {-0x1.ede9c50b7e58fp-1, -0x1.739952d0f281fp-57}},
    {{0x1.dd8b7cc6c48dbp-3, 0x1.20505b9f3773bp-57}, {-0x1.f1e2ef4beb207p-1, 0x1.b44f6d483c9bcp-55}},
    {{0x1.9f16067cfb738p-3, 0x1.4786db3b8ead4p-57}, {-0x1.f55fa36858a4p-1, 0x1.b5642982a1298p-55}},
    {{0x1.6038ccdb01312p-3, -0x1.fe5f02cef39abp-60}, {-0x1.f85f02386603dp-1, -0x1.178460cf1ed29p-58}},
    {{0x1.210386db6d55bp-3, 0x1.3c7205d08d063p-57}, {-0x1.fae04be85e5d2p-1, -0x1.83effc17efb54p-55}},
    {{0x1.c30c02f6f2e41p-4, 0x1.27df80431e208p-61}, {-0x1.fce2e0292cb7bp-1, 0x1.08f56002d0a5ep-56}},
    {{0x1.43a0378fadb65p-4, 0x1.7317f6e0fc189p-59}, {-0x1.fe663e586ef52p-1, 0x1.44a72b25b459cp-55}},
    {{0x1.87c70b94029d7p-5, -0x1.fcdc8b319b851p-62}, {-0x1.ff6a05a09dbe2p-1, -0x1.0dbce2e0658e1p-55}},
    {{0x1.0fd770a03e5aap-6, -0x1.96353881cf537p-60}, {-0x1.ffedf51141634p-1, 0x1.e060226d9f29ep-59}},
    {{-0x1.e04654b27e08ap-7, 0x1.a30a09ec6a024p-66}, {-0x1.fff1ebaf2da3fp-1, -0x1.f5e622c0e6966p-55}},
    {{-0x1.77f0dee42925cp-5, -0x1.cc6e70c125987p-59}, {-0x1.ff75e87cc04ep-1, -0x1.1093c3d953238p-55}},
    {{-0x1.3bb9172c9b5d8p-4, 0x1.74e861f4eff6cp-59}, {-0x1.fe7a0a7a20a48p-1, -0x1.385c8f10b6ed5p-56}},
    {{-0x1.bb2ad2464a48cp-4, -0x1.62baeb29e6797p-58}, {-0x1.fcfe909d7f7f8p-1, 0x1.3f803163b746p-55}},
    {{-0x1.1d16e27d233cp-3, 0x1.af43a26adac33p-58}, {-0x1.fb03d9c35a13ap-1, 0x1.1ed7613b89931p-56}},
    {{-0x1.5c51179a9d633p-3, -0x1.bd29dae986182p-60}, {-0x1.f88a6496c3517p-1, 0x1.3d43cd3a4b0f7p-57}},
    {{-0x1.9b343a429923cp-3, -0x1.418d85d629245p-57}, {-0x1.f592cf71b9c97p-1, 0x1.8b7251336dee6p-56}},
    {{-0x1.d9b09200454f7p-3, -0x1.a6111f33eb61cp-58}, {-0x1.f21dd83591ff9p-1, 0x1.494aa3fd99a7ap-57}},
    {{-0x1.0bdb4008811f4p-2, 0x1.c7fadfa47ac74p-56}, {-0x1.ee2c5c1b7f135p-1, 0x1.1833162040694p-55}},
    {{-0x1.2a9b41a5fed1fp-2, 0x1.5ee1f3a1c3d2cp-57}, {-0x1.e9bf577d4599dp-1, 0x1.d6e9391acc89ap-55}},
    {{-0x1.49109e01340b2p-2, 0x1.6999aa9e231c6p-56}, {-0x1.e4d7e596267d2p-1, -0x1.fbf25c49fbb5ap-55}},
    {{-0x1.6733b7eba621fp-2, -0x1.ae055844cf8c8p-57}, {-0x1.df77403c11a5fp-1, 0x1.094dd04296f85p-58}},
    {{-0x1.84fd06c708f17p-2, -0x1.301034b191101p-57}, {-0x1.d99ebf9132218p-1, 0x1.f7d3698e47beap-57}},
    {{-0x1.a26518675c6p-2, 0x1.aba1272dd6db8p-56}, {-0x1.d34fd9ade7622p-1, 0x1.e93a474b00113p-56}},
    {{-0x1.bf6492ef6d71ep-2, 0x1.3cf40fc46e3b1p-57}, {-0x1.cc8c22434119ep-1, -0x1.b225bfa32bdaap-55}},
    {{-0x1.dbf436a743c91p-2, -0x1.28c5b433b8062p-56}, {-0x1.c5554a3615112p-1, 0x1.39d87639a31a8p-58}},
    {{-0x1.f80cdfcc05f91p-2, -0x1.874f2a047d009p-56}, {-0x1.bdad1f32c831ep-1, -0x1.9c2ff5dd5723bp-55}},
    {{-0x1.09d3c42c705c2p-1, -0x1.b758d2b662c18p-56}, {-0x1.b5958b39e5d69p-1, 0x1.e9b5878af2346p-56}},
    {{-0x1.175ea4e43f5bcp-1, -0x1.ee921ee02c7fdp-57}, {-0x1.ad109425a2341p-1, 0x1.5779694d7752ap-55}},
    {{-0x1.24a3af6750621p-1, -0x1.a3d145c0f88eap-55}, {-0x1.a4205b28667f7p-1, 0x1.431eff5650152p-55}},
    {{-0x1.319f9284b3e88p-1, 0x1.57c0837231309p-55}, {-0x1.9ac71c44872a6p-1, 0x1.5bb621991534fp-61}},
    {{-0x1.3e4f0f54f24aap-1, 0x1.58c931643b365p-55}, {-0x1.91072dbd4648dp-1, -0x1.ea865c0f57ea9p-58}},
    {{-0x1.4aaefa09c1509p-1, 0x1.b53f2c50903ep-55}, {-0x1.86e2ff8145dep-1, 0x1.39f6c59fb1358p-56}},
    {{-0x1.56bc3ab8f386fp-1, 0x1.1ff11e3bc3a75p-56}, {-0x1.7c5d1a8e8f73ep-1, 0x1.b79e386300bd8p-57}},
    {{-0x1.6273ce226eaa8p-1, -0x1.d62d9b9afe29cp-55}, {-0x1.7178205057fa1p-1, 0x1.0b622467e57cdp-56}},
    {{-0x1.6dd2c670f7aa7p-1, -0x1.8b88cd0857facp-59}, {-0x1.6636c9f6a87a7p-1, 0x1.72233bab9ac71p-55}},
    {{-0x1.78d64bf5a40f2p-1, -0x1.14c27294a56bbp-55}, {-0x1.5a9be7c815b86p-1, 0x1.9f010f4932d68p-58}},
    {{-0x1.837b9dddc1eaep-1, -0x1.c33a601568391p-55}, {-0x1.4eaa606db24c1p-1, 0x1.dcc92f1e91c23p-56}},
    {{-0x1.8dc012e308da8p-1, -0x1.23df097cdf1f7p-55}, {-0x1.42653039683bdp-1, 0x1.927989e55f743p-56}},
    {{-0x1.97a119f5e80b1p-1, -0x1.cef90592bd9fap-56}, {-0x1.35cf6866e87ccp-1, -0x1.8370bc948531cp-55}},
    {{-0x1.a11c3ae1c6b22p-1, 0x1.7d14243174c4fp-56}, {-0x1.28ec2e57601dap-1, 0x1.417e34817b706p-55}},
    {{-0x1.aa2f16eb0de8ep-1, -0x1.1dd9f61b65589p-55}, {-0x1.1bbebac8242cfp-1, -0x1.c0a23f5f8c602p-55}},
    {{-0x1.b2d76966d4693p-1, 0x1.2c202bd6698aap-57}, {-0x1.0e4a590486affp-1, 0x1.f9de022d1f39p-55}},
    {{-0x1.bb13084c06416p-1, -0x1.f1ca1e9acbf15p-58}, {-0x1.009266130831cp-1, 0x1.de3d6ea2c408cp-55}},
    {{-0x1.c2dfe4bde436dp-1, 0x1.1d83d6b53dcd1p-55}, {-0x1.e5349fbc353f9p-2, -0x1.9d4ad3374d7fep-56}},
    {{-0x1.ca3c0b8fb837p-1, -0x1.e68ed72ce9a5p-56}, {-0x1.c8cb28b1567f5p-2, 0x1.b5b968bf67b0fp-56}},
    {{-0x1.d125a5c19debep-1, 0x1.9088f8fb9afdp-56}, {-0x1.abef813d5537p-2, 0x1.2979b83d4938cp-56}},
    {{-0x1.d79af8f640408p-1, -0x1.4f0d9923a62bfp-56}, {-0x1.8ea8e02394848p-2, 0x1.8a41949b9038fp-56}},
    {{-0x1.dd9a67e16e68fp-1, -0x1.020d32f60f384p-56}, {-0x1.70fe96e552547p-2, 0x1.845e92045b5c6p-56}},
    {{-0x1.e32272af6cc72p-1, -0x1.f18d5062373bep-59}, {-0x1.52f80fed50d4cp-2, 0x1.38baf362bdb77p-56}},
    {{-0x1.e831b764e7da2p-1, -0x1.58574b3357935p-56}, {-0x1.349cccb545a74p-2, 0x1.088da28afcb16p-59}},
    {{-0x1.ecc6f237713b1p-1, -0x1.bb7f21cacee84p-55}, {-0x1.15f463e585762p-2, -0x1.63ca02a7b5eabp-56}},
    {{-0x1.f0e0fdde70891p-1, 0x1.874d2e30ba98p-55}, {-0x1.ee0cfedec7f9ep-3, 0x1.09b27056aeabp-57}},
    {{-0x1.f47ed3dc7408p-1, -0x1.aa12d810cd22dp-55}, {-0x1.afb5b54583d6ap-3, -0x1.7e647bd8c49e1p-57}},
    {{-0x1.f79f8cc0ce9f9p-1, 0x1.f6b5dece533b3p-56}, {-0x1.70f2807e86784p-3, 0x1.e289651a96071p-57}},
    {{-0x1.fa42606172d14p-1, 0x1.b1c599b1c3f3ep-58}, {-0x1.31d31103535f6p-3, -0x1.c484446cf4364p-57}},
    {{-0x1.fc66a60cfc317p-1, 0x1.73f4fa103bae6p-55}, {-0x1.e4ce5cb740451p-4, -0x1.1cdb1925e6023p-58}},
    {{-0x1.fe0bd4b4dadf3p-1, 0x1.7de6e0130063bp-56}, {-0x1.657d66570f13fp-4, 0x1.30e373dcbd0c1p-59}},
    {{-0x1.ff31830f9671cp-1, 0x1.d45f40c06fd15p-55}, {-0x1.cba624f3d6b29p-5, -0x1.db6c9e7132166p-61}},
    {{-0x1.ffd767b31fca1p-1, 0x1.c9d57d969567cp-55}, {-0x1.97bd2c2a55659p-6, -0x1.ef85bab5f9fa6p-61}},
    {{-0x1.fffd59272b34dp-1, 0x1.98a0497d79fbap-55}, {0x1.a0df7af9ab463p-8, 0x1.b6a31147f7caep-63}},
    {{-0x1.ffa34def8e46p-1, 0x1.8ee1bbc6b3e34p-55}, {0x1.34096e1d37b74p-5, 0x1.c01fe2c77b1a2p-60}},
    {{-0x1.fec95c8e9ed6ep-1, -0x1.3c4fd02fca14ep-59}, {0x1.19d4f60d33449p-4, 0x1.615e7f98a9746p-61}},
    {{-0x1.fd6fbb7f928eap-1, 0x1.bef5a6703eb7dp-55}, {0x1.995ec1460adc7p-4, 0x1.4a127169aa55bp-60}},
    {{-0x1.fb96c128e05d5p-1, 0x1.aa6db3e8b774p-57}, {0x1.0c411b783008cp-3, 0x1.e42685951025p-57}},
    {{-0x1.f93ee3c6a751bp-1, 0x1.5bdd5c926920ep-59}, {0x1.4b8fc76c25c0fp-3, -0x1.c8a206a3a1cd5p-60}},
    {{-0x1.f668b94d202edp-1, -0x1.dabdf23a0b60cp-57}, {0x1.8a8b912851ca7p-3, 0x1.15e8fbbc700d4p-57}},
    {{-0x1.f314f7432125fp-1, 0x1.735a3c0f8f678p-56}, {0x1.c924ba0e3ec98p-3, -0x1.4d82c9361d0dbp-59}},
    {{-0x1.ef447294bd12dp-1, -0x1.ec3a268e8a1dap-55}, {0x1.03a5ce1394b9p-2, -0x1.9cd852b5d4f3p-56}},
    {{-0x1.eaf81f5e09933p-1, -0x1.135789f2ab1dep-56}, {0x1.22785706b4ad9p-2, 0x1.4f99f75a35ee6p-56}},
    {{-0x1.e63110ae19467p-1, -0x1.f867bfe85c09p-55}, {0x1.410243675ad98p-2, 0x1.7dcd2215876a8p-57}},
    {{-0x1.e0f0784239781p-1, -0x1.8071e93982f5bp-56}, {0x1.5f3bf0e326a23p-2, 0x1.71c99cf4d3fe4p-59}},
    {{-0x1.db37a6398463bp-1, 0x1.694f246dcd311p-56}, {0x1.7d1dd13705a6p-2, 0x1.8146048002e7cp-57}},
    {{-0x1.d50808c0db2ecp-1, -0x1.9ae2bcb961f36p-55}, {0x1.9aa06c12ba6ep-2, -0x1.376d02dcbc1c4p-58}},
    {{-0x1.ce632bb75c98ap-1, -0x1.c057b03b0b032p-56}, {0x1.b7bc60f6e6878p-2, -0x1.fa8a75a74147dp-57}},
    {{-0x1.c74ab84b6f427p-1, 0x1.0d9cdb4863762p-56}, {0x1.d46a690d2085ep-2, -0x1.ea60b355026dcp-56}},
    {{-0x1.bfc07490784c7p-1, 0x1.70f5b3863a5b3p-58}, {0x1.f0a358f99fe92p-2, -0x1.ec251f916f807p-58}},
    {{-0x1.b7c6430d58da3p-1, -0x1.d1f0fb024eeddp-56}, {0x1.0630115305409p-1, -0x1.8446a422a489p-55}},
    {{-0x1.af5e2243ceddap-1, 0x1.9f797f0d37a93p-55}, {0x1.13cceb82784dep-1, -0x1.2cb9768841a6dp-58}},
    {{-0x1.a68a2c30d75p-1, 0x1.97617296ee5b6p-56}, {0x1.2124d3e6c3915p-1, 0x1.8e8e013cdf80bp-56}},
    {{-0x1.9d4c95c631c04p-1, -0x1.f39eff20f579fp-56}, {0x1.2e347497985d5p-1, 0x1.7fe831597eb6p-59}},
    {{-0x1.93a7ae5d26d43p-1, -0x1.f54bae5b67806p-55}, {0x1.3af889be34831p-1, 0x1.02c3b9cde792fp-55}},
    {{-0x1.899ddf22b50adp-1, 0x1.2460dcc8461e8p-55}, {0x1.476de26653a8dp-1, -0x1.1d00fb783f76fp-56}},
    {{-0x1.7f31aa7d48b36p-1, 0x1.29a65fbfd3c7fp-55}, {0x1.5391614a68198p-1, -0x1.8859d4548e4cep-55}},
    {{-0x1.7465ab6c25ab2p-1, 0x1.16bfea353b2d2p-55}, {0x1.5f5ffd9ae8015p-1, -0x1.081ac33c699e4p-64}},
    {{-0x1.693c94e0ab057p-1, 0x1.49447d34a5e8bp-56}, {0x1.6ad6c3c07d448p-1, 0x1.598876a8e32fap-57}},
    {{-0x1.5db931119a4d5p-1, -0x1.0aa4c344cc48bp-55}, {0x1.75f2d618e7655p-1, 0x1.ccb8f7015f1cep-56}},
    {{-0x1.51de60c88d8d5p-1, -0x1.0059e637ea09ep-55}, {0x1.80b16dae60422p-1, -0x1.4f6e10ad60772p-55}},
    {{-0x1.45af1aa9c8bf5p-1, 0x1.ba6d4138bc9d4p-55}, {0x1.8b0fdae955d2dp-1, 0x1.ca3baaa5129b8p-55}},
    {{-0x1.392e6a7694aeep-1, -0x1.95f942692d022p-55}, {0x1.950b863c4c78fp-1, 0x1.3f8f56c0be6c3p-55}},
    {{-0x1.2c5f704a52b72p-1, -0x1.92652b653b5dep-55}, {0x1.9ea1f0c9bee98p-1, -0x1.517b711ce09c6p-57}},
    {{-0x1.1f455fd27a14cp-1, 0x1.5ca2660333767p-55}, {0x1.a7d0b503d23aap-1, 0x1.2c45369bea12dp-55}},
    {{-0x1.11e37f81b0cd2p-1, 0x1.4676a38e2411cp-55}, {0x1.b0958745b6287p-1, -0x1.d5f31f13de584p-56}},
    {{-0x1.043d27be3362fp-1, 0x1.d158d9ba1561p-55}, {0x1.b8ee36668b394p-1, 0x1.af7d24d007659p-58}},
    {{-0x1.ecab84177f794p-2, -0x1.47f7f42138843p-56}, {0x1.c0d8ac45aa09ap-1, 0x1.903a6facd14d3p-57}},
    {{-0x1.d06190627183ap-2, -0x1.73aa1fc99e567p-59}, {0x1.c852ee5028addp-1, 0x1.4ad9934dea1d4p-55}},
    {{-0x1.b3a386b472894p-2, 0x1.b6f00b43b36d7p-57}, {0x1.cf5b1dff7cc9p-1, -0x1.1350dab673b92p-55}},
    {{-0x1.967896699ba4p-2, -0x1.70ab20aec781ap-56}, {0x1.d5ef79511ab1ap-1, 0x1.2dfc46301a391p-56}},
    {{-0x1.78e80a171bf1ap-2, 0x1.eeb5477895c74p-58}, {0x1.dc0e5b36f3bcbp-1, -0x1.fc5e0f7a3ba1ap-59}},
    {{-0x1.5af945b89d004p-2, -0x1.acdb489968261p-56}, {0x1.e1b63c00b78fbp-1, -0x1.800484b478b49p-55}},
    {{-0x1.3cb3c4d74dbf1p-2, 0x1.b2cea344f339ep-57}, {0x1.e6e5b1bdbe2a9p-1, 0x1.e4a06856428c5p-56}},
    {{-0x1.1e1f18ab0a2cp-2, -0x1.d31220a227a51p-57}, {0x1.eb9b7097822f5p-1, 0x1.eba78f38003a5p-55}},
    {{-0x1.fe85cc6c2ee85p-3, 0x1.4087966030b5ep-58}, {0x1.efd64b2494c8bp-1, 0x1.3bf75f2ae6fffp-57}},
    {{-0x1.c04dc8b7db26ap-3, 0x1.9217dce7b1174p-59}, {0x1.f39532b3f674p-1, 0x1.bc63dcb8d2539p-56}},
    {{-0x1.81a5b3e7117eap-3, 0x1.b02339cdbf05fp-59}, {0x1.f6d73790c1d85p-1, 0x1.23dcf01bda513p-58}},
    {{-0x1.429d37ab7c0e8p-3, -0x1.e030684183a45p-58}, {0x1.f99b893e17bffp-1, 0x1.b99fa422abae7p-55}},
    {{-0x1.034415d01f1eap-3, -0x1.775114d160a59p-57}, {0x1.fbe176ab3d3a8p-1, 0x1.3b39400fec57ep-55}},
    {{-0x1.87544891f6c54p-4, -0x1.64d078c0b93p-59}, {0x1.fda86e5fdedf6p-1, 0x1.f0b4259d6c287p-58}},
    {{-0x1.07be927b4c2c9p-4, 0x1.f3172c408c1c3p-58}, {0x1.feeffea06e20bp-1, -0x1.8ef1656371bf5p-58}},
    {{-0x1.0fcddc3f512bcp-5, -0x1.156d5feb7e43p-64}, {0x1.ffb7d58a8f975p-1, 0x1.b5e92d427173ap-57}},
    {{-0x1.fb542f6bdeab6p-10, -0x1.1685f06a71fd4p-65}, {0x1.ffffc129932c9p-1, 0x1.4cc0867aa2f37p-55}},
    {{0x1.e0391fb79d87dp-6, -0x1.120d42bea1464p-60}, {0x1.ffc7af82f103ap-1, -0x1.0b8c708639f9bp-55}},
};
// Below it round(32 |x|) is a step of the table.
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
inline const Step &stepOf(double ax, double &t) {
    const double i = (ax * 32.0 + kRoundingShift) - kRoundingShift;
    t = ax - i * 0x1p-5;
    return kSteps[static_cast<int>(i)];
}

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
        const Step &step = stepOf(ax, t);
        const Quick q = quickRotation(step.sine, step.cosine, t);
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
        const Step &step = stepOf(ax, t);
        const Quick q = quickRotation(step.cosine, {-step.sine.hi, -step.sine.lo}, t);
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
