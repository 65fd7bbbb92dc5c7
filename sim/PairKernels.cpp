#include "sim/PairKernels.h"

#include "grid/SpatialHashGrid.h"
#include "sim/ExactPower.h"
#include "sim/PairLaw.h"
#include "sim/ParticleSystem.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUENDAR_X86_KERNELS 1
#else
#define QUENDAR_X86_KERNELS 0
#endif

namespace {

// Index of a bucket of grid, from its address.
inline int32_t bucketIndex(const SpatialHashGrid &grid, const Bucket *bucket) {
    return static_cast<int32_t>(bucket - grid.buckets);
}

// One link of the chain of force sums, with the neighbour at (qx, qy, qz):
// the order and the rounding of every sum are the result, so the links of
// one particle stay sequential.
inline void addLink(float qx, float qy, float qz, double k, double px, double py, double pz, float &x,
                    float &y, float &z) {
    x = static_cast<float>((px - static_cast<double>(qx)) * k + static_cast<double>(x));
    y = static_cast<float>((py - static_cast<double>(qy)) * k + static_cast<double>(y));
    z = static_cast<float>((pz - static_cast<double>(qz)) * k + static_cast<double>(z));
}

// The link of the neighbour at slot of bucketPositions.
inline void addLink(const BucketPositions &bucketPositions, int32_t slot, double k, double px, double py, double pz,
                    float &x, float &y, float &z) {
    addLink(bucketPositions.x[slot], bucketPositions.y[slot], bucketPositions.z[slot], k, px, py, pz, x, y, z);
}

// The entries of one bucket a query visits, as the filters read them: its
// first `take` entries (the query's list is cut after kMaxNeighbours in all),
// their positions in the bucket positions, and which of them are the
// particle itself or its partner, left out by their place in the bucket.
struct BucketRun {
    int32_t base;             // slot of entry 0 in bucketPositions
    const float *x, *y, *z;   // entry e at x[e], y[e], z[e]
    int32_t take;
    uint64_t excluded;        // bit e set: entry e is self or the partner
    int32_t partnerEntry;     // the partner's entry, or -1 when it is not here
};

// Bit e for the entry at slot of bucketPositions, in a run starting at base with take
// entries (at most 40); 0 when slot is not among them.
inline uint64_t entryBit(int32_t slot, int32_t base, int32_t take) {
    return slot >= base && slot < base + take ? uint64_t{1} << (slot - base) : 0;
}

// The run of bucket, the query having room for that many more entries;
// lowers room by the entries taken.
inline BucketRun bucketRun(const SpatialHashGrid &grid, const Bucket &bucket, const BucketPositions &bucketPositions,
                           int32_t ownSlot, int32_t partnerSlot, int32_t &room) {
    BucketRun run;
    run.take = bucket.count < room ? bucket.count : room;
    room -= run.take;
    const int32_t base = bucketPositions.start[bucketIndex(grid, &bucket)];
    run.base = base;
    run.x = bucketPositions.x + base;
    run.y = bucketPositions.y + base;
    run.z = bucketPositions.z + base;
    const uint64_t partnerBit = entryBit(partnerSlot, base, run.take);
    run.excluded = entryBit(ownSlot, base, run.take) | partnerBit;
    run.partnerEntry = partnerBit != 0 ? partnerSlot - base : -1;
    return run;
}

// The filter: the query's candidates in its order, the 27 buckets in turn,
// each one's entries in order, cut after kMaxNeighbours entries in all. It
// lists those inside the cut-off, leaving out self (at ownSlot of
// bucketPositions) and the partner (at partnerSlot; -1 for none), and notes
// where the partner's entries fall among them. One walk for every kernel
// set; a lane policy takes its candidates Lanes::kWidth at a time:
//
//   const Lanes lanes(px, py, pz);   // the particle's position in every lane
//   unsigned inside = lanes.keep(x, y, z, allowed, slot, squared, slots);
//
// keep reads kWidth consecutive entries' positions at x, y, z (past the
// run's end too: the next bucket's entries or the zeroed slack), forms each
// one's squared distance as the pair law does, ((dx*dx + dy*dy) + dz*dz) in
// double, and returns the lanes inside the cut-off among `allowed` (bit l:
// lane l). It stores their squared distances and slots (slot + l) packed
// together from squared[0] and slots[0], writing up to kWidth entries of
// each. Lanes::count(inside) is how many lanes are set.
template <class Lanes>
__attribute__((always_inline)) inline void walkQuery(const SpatialHashGrid &grid, const Bucket *const *visit,
                                                     const BucketPositions &bucketPositions, int32_t ownSlot,
                                                     int32_t partnerSlot, double px, double py, double pz,
                                                     PairList &out) {
    constexpr int32_t kWidth = Lanes::kWidth;
    static_assert(kWidth <= kPairSlack, "a group's stores run up to kWidth - 1 entries past the list's end");
    const Lanes lanes(px, py, pz);
    int32_t kept = 0;   // inside entries listed
    int32_t room = kMaxNeighbours;
    out.deferredCount = 0;
    for (int32_t v = 0; v < 27; ++v) {
        const BucketRun run = bucketRun(grid, *visit[v], bucketPositions, ownSlot, partnerSlot, room);
        // e stays a multiple of kWidth below take: a group's loads run at
        // most kWidth - 1 entries past the run.
        for (int32_t e = 0; e < run.take; e += kWidth) {
            const int32_t left = run.take - e < kWidth ? run.take - e : kWidth;
            const unsigned allowed = ((1u << left) - 1u) & ~static_cast<unsigned>(run.excluded >> e);
            const unsigned inside =
                lanes.keep(run.x + e, run.y + e, run.z + e, allowed, run.base + e, out.squared + kept, out.slot + kept);
            if (run.partnerEntry >= e && run.partnerEntry - e < kWidth) {
                const unsigned before = inside & ((1u << (run.partnerEntry - e)) - 1u);
                out.deferredAt[out.deferredCount++] = kept + static_cast<int32_t>(Lanes::count(before));
            }
            kept += static_cast<int32_t>(Lanes::count(inside));
        }
        if (room == 0) break;
    }
    out.kept = kept;
}

// One candidate at a time, in plain scalar operations: the baseline kernels'
// filter, on every processor.
struct ScalarLanes {
    static constexpr int32_t kWidth = 1;
    double px, py, pz;
    ScalarLanes(double x, double y, double z) : px(x), py(y), pz(z) {}
    unsigned keep(const float *x, const float *y, const float *z, unsigned allowed, int32_t slot, double *squared,
                  int32_t *slots) const {
        const double dx = px - static_cast<double>(*x);
        const double dy = py - static_cast<double>(*y);
        const double dz = pz - static_cast<double>(*z);
        const double d2 = dx * dx + dy * dy + dz * dz;
        *squared = d2;
        *slots = slot;
        return static_cast<unsigned>(isPairInside(d2)) & allowed;
    }
    static unsigned count(unsigned inside) { return inside; }   // 0 or 1
};

void filterBaseline(const SpatialHashGrid &grid, const Bucket *const *visit, const BucketPositions &bucketPositions,
                int32_t ownSlot, int32_t partnerSlot, double px, double py, double pz, PairList &out) {
    walkQuery<ScalarLanes>(grid, visit, bucketPositions, ownSlot, partnerSlot, px, py, pz, out);
}

#if QUENDAR_X86_KERNELS

// The x86 lane policies keep their vectors to themselves, and their members
// carry the target (not always_inline: a function without the target may not
// inline them); the filters that run them, with the target and flatten,
// take in the walk and with it every call.

// Compaction tables for a 4-lane mask: the kept lanes moved to the front in
// their order, as 32-bit lane numbers (for the slots) and as pairs of them
// (for the doubles).
struct CompactTables {
    alignas(32) int32_t pairs[16][8];
    alignas(16) int32_t lanes[16][4];
    constexpr CompactTables() : pairs(), lanes() {
        for (int mask = 0; mask < 16; ++mask) {
            int out = 0;
            for (int lane = 0; lane < 4; ++lane) {
                if ((mask >> lane & 1) == 0) continue;
                lanes[mask][out] = lane;
                pairs[mask][2 * out] = 2 * lane;
                pairs[mask][2 * out + 1] = 2 * lane + 1;
                ++out;
            }
        }
    }
};
constexpr CompactTables kCompact;

// Four candidates at a time (AVX2), packed through the tables.
struct Avx2Lanes {
    static constexpr int32_t kWidth = kAvx2Lanes;
    __m256d pX, pY, pZ;
    __attribute__((target("avx2"))) Avx2Lanes(double px, double py, double pz)
        : pX(_mm256_set1_pd(px)), pY(_mm256_set1_pd(py)), pZ(_mm256_set1_pd(pz)) {}
    __attribute__((target("avx2"))) unsigned keep(const float *x, const float *y, const float *z,
                                                  unsigned allowed, int32_t slot, double *squared,
                                                  int32_t *slots) const {
        const __m256d dx = _mm256_sub_pd(pX, _mm256_cvtps_pd(_mm_loadu_ps(x)));
        const __m256d dy = _mm256_sub_pd(pY, _mm256_cvtps_pd(_mm_loadu_ps(y)));
        const __m256d dz = _mm256_sub_pd(pZ, _mm256_cvtps_pd(_mm_loadu_ps(z)));
        const __m256d d2 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)),
                                         _mm256_mul_pd(dz, dz));
        const __m256d in = _mm256_and_pd(_mm256_cmp_pd(d2, _mm256_set1_pd(kPairCutoffSquared), _CMP_LT_OQ),
                                         _mm256_cmp_pd(d2, _mm256_setzero_pd(), _CMP_GT_OQ));
        const unsigned inside = static_cast<unsigned>(_mm256_movemask_pd(in)) & allowed;
        const __m256i pairs = _mm256_load_si256(reinterpret_cast<const __m256i *>(kCompact.pairs[inside]));
        const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i *>(kCompact.lanes[inside]));
        const __m128i slot4 = _mm_add_epi32(_mm_set1_epi32(slot), _mm_setr_epi32(0, 1, 2, 3));
        _mm256_storeu_pd(squared, _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(d2), pairs)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(slots),
                         _mm_castps_si128(_mm_permutevar_ps(_mm_castsi128_ps(slot4), lanes)));
        return inside;
    }
    static unsigned count(unsigned inside) { return static_cast<unsigned>(__builtin_popcount(inside)); }
};

// Eight candidates at a time (AVX-512), packed by a compress.
struct Avx512Lanes {
    static constexpr int32_t kWidth = kAvx512Lanes;
    __m512d pX, pY, pZ;
    __attribute__((target("avx512f,avx512vl,avx2"))) Avx512Lanes(double px, double py, double pz)
        : pX(_mm512_set1_pd(px)), pY(_mm512_set1_pd(py)), pZ(_mm512_set1_pd(pz)) {}
    __attribute__((target("avx512f,avx512vl,avx2"))) unsigned keep(const float *x, const float *y, const float *z,
                                                                    unsigned allowed, int32_t slot, double *squared,
                                                                    int32_t *slots) const {
        // (The masked conversion: GCC 12's plain one starts from an
        // undefined vector and warns of it.)
        const __m512d dx = _mm512_sub_pd(pX, _mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(x)));
        const __m512d dy = _mm512_sub_pd(pY, _mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(y)));
        const __m512d dz = _mm512_sub_pd(pZ, _mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(z)));
        const __m512d d2 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy)),
                                         _mm512_mul_pd(dz, dz));
        const __mmask8 in = static_cast<__mmask8>(_mm512_cmp_pd_mask(d2, _mm512_set1_pd(kPairCutoffSquared), _CMP_LT_OQ) &
                                                  _mm512_cmp_pd_mask(d2, _mm512_setzero_pd(), _CMP_GT_OQ) & allowed);
        const __m256i slot8 = _mm256_add_epi32(_mm256_set1_epi32(slot), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm512_storeu_pd(squared, _mm512_maskz_compress_pd(in, d2));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(slots), _mm256_maskz_compress_epi32(in, slot8));
        return in;
    }
    static unsigned count(unsigned inside) { return static_cast<unsigned>(__builtin_popcount(inside)); }
};

__attribute__((target("avx2"), flatten)) void filterAvx2(const SpatialHashGrid &grid, const Bucket *const *visit,
                                                         const BucketPositions &bucketPositions, int32_t ownSlot,
                                                         int32_t partnerSlot, double px, double py, double pz,
                                                         PairList &out) {
    walkQuery<Avx2Lanes>(grid, visit, bucketPositions, ownSlot, partnerSlot, px, py, pz, out);
}

__attribute__((target("avx512f,avx512vl,avx2"), flatten)) void filterAvx512(
    const SpatialHashGrid &grid, const Bucket *const *visit, const BucketPositions &bucketPositions, int32_t ownSlot,
    int32_t partnerSlot, double px, double py, double pz, PairList &out) {
    walkQuery<Avx512Lanes>(grid, visit, bucketPositions, ownSlot, partnerSlot, px, py, pz, out);
}

// pairFactor of d2[0 .. n-1] into k[0 .. n-1], four at a time, without a
// branch: the steps of glibcPowFour lane by lane, the rounding error of the
// fourth power from one fused operation. A lane near halfway gets its factor
// from pairFactor afterwards (which asks portablePowFour, as glibcPowFour does); the few
// such lanes are listed as they turn up, so that no test in the loop depends
// on the data. d2 must hold a multiple of four entries past n that are
// inside the cut-off.
__attribute__((target("avx2,fma"))) void pairFactorsAvx2(const double *d2, double *k, int32_t n, int32_t *slow) {
    const __m256d repulsion = _mm256_set1_pd(kRepulsion);
    const __m256d attraction = _mm256_set1_pd(kAttraction);
    int32_t slowCount = 0;
    for (int32_t m = 0; m < n; m += kAvx2Lanes) {
        const __m256d d = _mm256_sqrt_pd(_mm256_load_pd(d2 + m));
        const __m256d x = _mm256_cvtps_pd(_mm256_cvtpd_ps(d));   // the distance rounded to float
        const __m256d s = _mm256_mul_pd(x, x);
        const __m256d q = _mm256_mul_pd(s, s);
        // s * s - q exactly, the rounding error of q: one fused operation
        // where productError needs Dekker's product. (Only here, for the
        // error term; no result of the force is ever fused.)
        const __m256d e = _mm256_fmsub_pd(s, s, q);
        decltype(q < e) likePow;   // LaneMask of q's type
        roundsLikePow(q, e, likePow);
        _mm256_store_pd(k + m, _mm256_sub_pd(_mm256_div_pd(repulsion, q), _mm256_div_pd(attraction, s)));
        const int late = ~_mm256_movemask_pd(__builtin_bit_cast(__m256d, likePow)) & 0xF;
        const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i *>(kCompact.lanes[late]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(slow + slowCount), _mm_add_epi32(lanes, _mm_set1_epi32(m)));
        slowCount += __builtin_popcount(static_cast<unsigned>(late));
    }
    for (int32_t i = 0; i < slowCount; ++i) k[slow[i]] = pairFactor(d2[slow[i]]);
}

bool detectAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}

bool detectAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

#else

bool detectAvx2() { return false; }
bool detectAvx512() { return false; }

#endif

using pair_kernels::Kernels;

// The processor's kernel sets, asked once, on first use: a particle system
// built while static objects are constructed may ask.
struct KernelSets {
    bool avx2, avx512;
};
const KernelSets &kernelSets() {
    static const KernelSets sets = [] {
        const bool avx2 = detectAvx2();
        return KernelSets{avx2, avx2 && detectAvx512()};
    }();
    return sets;
}

// The pair factors of squared[0 .. n-1] into factor[0 .. n-1], with the
// given kernels' factors. Pads squared past n with a harmless distance for
// the lanes of the last group; both arrays need kAvx2Lanes of slack.
void formFactors(double *squared, double *factor, int32_t n, Kernels kernels) {
    for (int32_t pad = 0; pad < kAvx2Lanes; ++pad) squared[n + pad] = 1.0;
#if QUENDAR_X86_KERNELS
    if (kernels != Kernels::baseline) {
        alignas(16) int32_t slow[kMaxNeighbours + kAvx2Lanes];
        pairFactorsAvx2(squared, factor, n, slow);
        return;
    }
#else
    (void)kernels;
#endif
    pairFactorsBaseline(squared, factor, n);
}

}  // namespace

void arrangeByBucket(const SpatialHashGrid &grid, const Particle *particles, int32_t activeCount,
                     BucketPositions &bucketPositions) {
    for (int32_t i = 0; i < activeCount; ++i) bucketPositions.slot[i] = -1;
    int32_t next = 0;
    for (int32_t b = 0; b < kBucketCount; ++b) {
        bucketPositions.start[b] = next;
        const Bucket &bucket = grid.buckets[b];
        for (int32_t e = 0; e < bucket.count; ++e) {
            const int32_t j = bucket.indices[e];
            const SbVec3f &p = particles[j].position;
            bucketPositions.x[next] = p[0];
            bucketPositions.y[next] = p[1];
            bucketPositions.z[next] = p[2];
            bucketPositions.slot[j] = next;
            ++next;
        }
    }
}

void listPairs(const SpatialHashGrid &grid, const BucketPositions &bucketPositions, int32_t self, int32_t partner,
               const SbVec3f &p, Kernels kernels, PairList &out) {
    const Bucket *visit[27];
    grid.neighbourBuckets(p[0], p[1], p[2], visit);
    const double px = p[0], py = p[1], pz = p[2];

    // Self and partner are left out by their slots in bucketPositions. (Without a slot
    // a particle's bucket was full and it is in no list.)
    const int32_t ownSlot = bucketPositions.slot[self];
    const int32_t partnerSlot = partner >= 0 ? bucketPositions.slot[partner] : -1;
#if QUENDAR_X86_KERNELS
    if (kernels == Kernels::avx512)
        filterAvx512(grid, visit, bucketPositions, ownSlot, partnerSlot, px, py, pz, out);
    else if (kernels == Kernels::avx2)
        filterAvx2(grid, visit, bucketPositions, ownSlot, partnerSlot, px, py, pz, out);
    else
#endif
        filterBaseline(grid, visit, bucketPositions, ownSlot, partnerSlot, px, py, pz, out);

    formFactors(out.squared, out.factor, out.kept, kernels);
}

int32_t addBoth(const PairList &a, const SbVec3f &pa, SbVec3f &forceA, const PairList &b,
                const SbVec3f &pb, SbVec3f &forceB, const BucketPositions &bucketPositions) {
    // The sums in registers, written back once: through the references they
    // would make a store and a load part of every link of the chains.
    float ax = forceA[0], ay = forceA[1], az = forceA[2];
    float bx = forceB[0], by = forceB[1], bz = forceB[2];
    const double pax = pa[0], pay = pa[1], paz = pa[2];
    const double pbx = pb[0], pby = pb[1], pbz = pb[2];
    const int32_t lengthA = a.kept;
    const int32_t lengthB = b.deferredCount > 0 ? b.deferredAt[0] : b.kept;
    const int32_t both = lengthA < lengthB ? lengthA : lengthB;
    int32_t k = 0;
    for (; k < both; ++k) {
        addLink(bucketPositions, a.slot[k], a.factor[k], pax, pay, paz, ax, ay, az);
        addLink(bucketPositions, b.slot[k], b.factor[k], pbx, pby, pbz, bx, by, bz);
    }
    for (int32_t ka = k; ka < lengthA; ++ka) addLink(bucketPositions, a.slot[ka], a.factor[ka], pax, pay, paz, ax, ay, az);
    for (int32_t kb = k; kb < lengthB; ++kb) addLink(bucketPositions, b.slot[kb], b.factor[kb], pbx, pby, pbz, bx, by, bz);
    forceA.setValue(ax, ay, az);
    forceB.setValue(bx, by, bz);
    return lengthB;
}

void addRest(const PairList &list, int32_t from, const SbVec3f &partnerPosition, const SbVec3f &p,
             SbVec3f &force, const BucketPositions &bucketPositions) {
    float x = force[0], y = force[1], z = force[2];
    const double px = p[0], py = p[1], pz = p[2];
    int32_t k = from;
    for (int32_t d = 0; d < list.deferredCount; ++d) {
        for (; k < list.deferredAt[d]; ++k) addLink(bucketPositions, list.slot[k], list.factor[k], px, py, pz, x, y, z);
        // The partner, now where it ends this step: measured as the filter
        // would have measured it.
        const SbVec3f &q = partnerPosition;
        const double dx = px - static_cast<double>(q[0]);
        const double dy = py - static_cast<double>(q[1]);
        const double dz = pz - static_cast<double>(q[2]);
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (isPairInside(d2)) addLink(q[0], q[1], q[2], pairFactor(d2), px, py, pz, x, y, z);
    }
    for (; k < list.kept; ++k) addLink(bucketPositions, list.slot[k], list.factor[k], px, py, pz, x, y, z);
    force.setValue(x, y, z);
}

namespace pair_kernels {
void pairFactorsBatch(const double *d2, double *k, int32_t n, Kernels kernels) {
    alignas(32) double chunk[kMaxNeighbours + kAvx2Lanes];
    alignas(32) double factor[kMaxNeighbours + kAvx2Lanes];
    for (int32_t start = 0; start < n; start += kMaxNeighbours) {
        const int32_t count = n - start < kMaxNeighbours ? n - start : kMaxNeighbours;
        for (int32_t i = 0; i < count; ++i) chunk[i] = d2[start + i];
        formFactors(chunk, factor, count, kernels);
        for (int32_t i = 0; i < count; ++i) k[start + i] = factor[i];
    }
}

bool kernelsAvailable(Kernels kernels) {
    switch (kernels) {
    case Kernels::baseline: return true;
    case Kernels::avx2: return kernelSets().avx2;
    case Kernels::avx512: return kernelSets().avx512;
    }
    return false;
}

Kernels usableKernels(Kernels wanted) {
    if (wanted == Kernels::avx512 && !kernelsAvailable(Kernels::avx512)) wanted = Kernels::avx2;
    if (wanted == Kernels::avx2 && !kernelsAvailable(Kernels::avx2)) wanted = Kernels::baseline;
    return wanted;
}
}  // namespace pair_kernels
