// The pair force, through every implementation the machine has: the
// straightforward pair force of reference/ and the step's pair kernels with
// each kernel set the processor runs (baseline, AVX2, AVX-512). First the law,
// which every implementation must follow; then the cases where the kernels'
// shortcuts could part from the straightforward force (shared buckets,
// distance 0, not-a-number positions, the deferred partner, full buckets, the
// query's cut at 400 entries, partial lane groups, the pow fallback), each
// compared bit for bit with the straightforward force, pair sums and whole
// steps alike.

#include "reference/StraightforwardStep.h"
#include "sim/Constants.h"
#include "sim/PairKernels.h"
#include "sim/PortablePow.h"
#include "sim/Step.h"
#include "tests/support/same_bits.h"
#include "tests/support/sim_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using pair_kernels::Kernels;

// One implementation of the pair force.
struct PairForceSet {
    const char *name;
    bool straightforward;   // the reference itself; else the step's kernels
    Kernels kernels;        // the kernel set, when not straightforward
};

const PairForceSet kEverySet[] = {{"straightforward", true, Kernels::baseline},
                                  {"baseline", false, Kernels::baseline},
                                  {"avx2", false, Kernels::avx2},
                                  {"avx512", false, Kernels::avx512}};
const PairForceSet kKernelSets[] = {kEverySet[1], kEverySet[2], kEverySet[3]};

std::string setName(const ::testing::TestParamInfo<PairForceSet> &info) { return info.param.name; }
void PrintTo(const PairForceSet &set, std::ostream *out) { *out << set.name; }

// A SimFixture run with one implementation: skipped, saying so, where the
// processor lacks its kernel set.
class PairForceFixture : public SimFixture, public ::testing::WithParamInterface<PairForceSet> {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        const PairForceSet &set = GetParam();
        if (!set.straightforward && !pair_kernels::kernelsAvailable(set.kernels))
            GTEST_SKIP() << "this processor lacks the " << set.name << " kernels: not tested here";
    }

    // Adds particle index's pair forces to its force, from the grid as it
    // stands and the particles' current positions, as the step would for a
    // particle without a partner.
    void addPairForces(int32_t index) {
        const PairForceSet &set = GetParam();
        if (set.straightforward) {
            straightforwardPairForces(*system, *system->grid, index);
            return;
        }
        BucketPositions &positions = *system->bucketPositions;
        arrangeByBucket(*system->grid, system->particles, system->activeCount, positions);
        const SbVec3f p = particle(index).position;
        listPairs(*system->grid, positions, index, -1, p, set.kernels, lists[0]);
        addRest(lists[0], 0, p, p, particle(index).force, positions);
    }

    PairList lists[2];   // the step's two lists, about 20 KB
};

double factor(float d) {
    return 10.0 / portablePowFour(d) - 2.5 / (static_cast<double>(d) * d);
}

// The law, for every implementation.

using PairForceTest = PairForceFixture;
INSTANTIATE_TEST_SUITE_P(EverySet, PairForceTest, ::testing::ValuesIn(kEverySet), setName);

TEST_P(PairForceTest, LawAtKnownDistances) {
    struct Case {
        float offset;      // neighbour at p + (offset, 0, 0)
        float expectedX;   // approximate contribution on x
        bool exactZero;
    };
    const float justInside = std::nextafter(7.0f, 0.0f);
    const Case cases[] = {
        {1.0f, -7.5f, false},       // pushed away
        {2.0f, 0.0f, true},         // the two terms cancel exactly
        {3.0f, 0.46296296f, false}, // pulled towards
        {7.0f, 0.0f, true},         // the cut-off itself adds nothing
        {justInside, 0.3279883f, false},
        {12.0f, 0.0f, true},
    };
    for (const Case &c : cases) {
        // Off the origin's cells, where no two of the 27 cells share a bucket
        // along this line: each neighbour is listed once.
        const float base = 0.5f, y = -24.5f;
        system->activeCount = 0;
        const int32_t i = place(base, y, 0.5f);
        const int32_t j = place(base + c.offset, y, 0.5f);
        fillGrid();
        addPairForces(i);
        const int32_t listed = system->grid->queryNeighbours(base, y, 0.5f);
        ASSERT_LE(std::count(system->grid->neighbours, system->grid->neighbours + listed, j), 1);
        const SbVec3f &f = particle(i).force;
        if (c.exactZero) {
            EXPECT_EQ(f[0], 0.0f) << c.offset;
        } else {
            EXPECT_NEAR(f[0], c.expectedX, 1e-5f) << c.offset;
            const double dx = static_cast<double>(base) - static_cast<double>(base + c.offset);
            EXPECT_EQ(f[0], static_cast<float>(dx * factor(std::fabs(static_cast<float>(dx)))));
        }
        EXPECT_EQ(f[1], 0.0f);
        EXPECT_EQ(f[2], 0.0f);
    }
}

TEST_P(PairForceTest, AddsToTheForceInAxisOrder) {
    const int32_t i = place(1.0f, 2.0f, 3.0f);
    place(2.0f, 3.5f, 2.0f);
    particle(i).force.setValue(0.25f, 2.0f, -1.0f);
    fillGrid();
    addPairForces(i);
    const double d = std::sqrt(1.0 + 2.25 + 1.0);
    const double k = factor(static_cast<float>(d));
    EXPECT_EQ(particle(i).force[0], static_cast<float>(-1.0 * k + 0.25));
    EXPECT_EQ(particle(i).force[1], static_cast<float>(-1.5 * k + 2.0));
    EXPECT_EQ(particle(i).force[2], static_cast<float>(1.0 * k + -1.0));
}

TEST_P(PairForceTest, EmptyListOrOnlyItselfLeavesTheForce) {
    const int32_t i = place(0.0f, 0.0f, 0.0f);
    particle(i).force.setValue(0.0f, 2.0f, 0.0f);
    system->grid->clear();
    addPairForces(i);   // nothing in the grid
    EXPECT_EQ(particle(i).force, SbVec3f(0.0f, 2.0f, 0.0f));
    fillGrid();
    addPairForces(i);   // lists only itself
    EXPECT_EQ(particle(i).force, SbVec3f(0.0f, 2.0f, 0.0f));
}

TEST_P(PairForceTest, NeighbourListedTwiceCountsTwice) {
    // Cells (0, 1, 0) and (0, 0, 1) share bucket 63: a query from cell
    // (0, 0, 0) lists a particle of cell (0, 1, 0) twice.
    const int32_t i = place(0.0f, 6.5f, 0.0f);
    place(0.0f, 7.5f, 0.0f);
    fillGrid();
    addPairForces(i);
    const double k = factor(1.0f);
    const float once = static_cast<float>(-1.0 * k + 0.0);
    EXPECT_EQ(particle(i).force[1], static_cast<float>(-1.0 * k + static_cast<double>(once)));
    EXPECT_FLOAT_EQ(particle(i).force[1], -15.0f);
}

TEST_P(PairForceTest, NeighbourThatMovedAwaySinceTheRebuildAddsNothing) {
    const int32_t i = place(0.0f, 0.0f, 0.0f);
    const int32_t j = place(1.0f, 0.0f, 0.0f);
    fillGrid();
    particle(j).position.setValue(8.0f, 0.0f, 0.0f);   // still listed where it was
    addPairForces(i);
    EXPECT_EQ(particle(i).force, SbVec3f(0, 0, 0));
}

TEST_P(PairForceTest, CoincidentParticlesSkipThePair) {
    const int32_t i = place(3.0f, 3.0f, 3.0f);
    place(3.0f, 3.0f, 3.0f);
    place(4.0f, 3.0f, 3.0f);   // a real neighbour still counts
    fillGrid();
    addPairForces(i);
    const SbVec3f &f = particle(i).force;
    EXPECT_FLOAT_EQ(f[0], -7.5f);
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_EQ(f[2], 0.0f);
}

TEST_P(PairForceTest, TinyPositiveDistanceStaysFinite) {
    const float x = 1.0f;
    const int32_t i = place(x, 0.0f, 0.0f);
    place(std::nextafter(x, 2.0f), 0.0f, 0.0f);
    fillGrid();
    addPairForces(i);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FALSE(std::isnan(particle(i).force[axis]));
    EXPECT_LT(particle(i).force[0], -1e20f);   // an enormous push away, for the clamp to bound
}

TEST_P(PairForceTest, NotANumberNeighbourIsSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int32_t i = place(0.5f, 0.5f, 0.5f);
    const int32_t j = place(nan, nan, nan);   // cell 0: listed beside i
    fillGrid();
    addPairForces(i);
    EXPECT_EQ(particle(i).force, SbVec3f(0, 0, 0));
    addPairForces(j);   // its own distances are not numbers either
    EXPECT_EQ(particle(j).force, SbVec3f(0, 0, 0));
}

// The kernels against the straightforward force, bit for bit.

// A particle of a case: where it starts, how far it moves once its own
// forces are summed (a step moves it by its velocity; here by this, so that a
// case chooses where the later particles see it), and its lifetime (at most
// 0: the whole steps re-emit it first).
struct Placed {
    SbVec3f position;
    SbVec3f move;
    float lifetime = 9.0f;
};

// The cell of the grid at (cx, cy, cz), its lower corner in world units.
SbVec3f cellCorner(int32_t cx, int32_t cy, int32_t cz) {
    return SbVec3f(static_cast<float>(cx) * kGridCellSize, static_cast<float>(cy) * kGridCellSize,
                   static_cast<float>(cz) * kGridCellSize);
}

// How often particle index is listed by the query at p.
int32_t timesListed(SpatialHashGrid &grid, const SbVec3f &p, int32_t index) {
    const int32_t n = grid.queryNeighbours(p[0], p[1], p[2]);
    return static_cast<int32_t>(std::count(grid.neighbours, grid.neighbours + n, index));
}

bool within(const SbVec3f &a, const SbVec3f &b, double reach) {
    const double dx = static_cast<double>(a[0]) - b[0], dy = static_cast<double>(a[1]) - b[1],
                 dz = static_cast<double>(a[2]) - b[2];
    return dx * dx + dy * dy + dz * dz < reach * reach;
}

// The first `count` distances above 1 whose fourth power lies so near
// halfway between two doubles that pow rounds it the other way than
// (d*d)*(d*d): the kernels must leave them to pow.
std::vector<float> nearHalfwayDistances(int count) {
    std::vector<float> out;
    for (float d = std::nextafter(1.0f, 2.0f); static_cast<int>(out.size()) < count; d = std::nextafter(d, 2.0f)) {
        const double s = static_cast<double>(d) * d;
        if (portablePowFour(d) != s * s) out.push_back(d);
    }
    return out;
}

// A case: its particles, and a check that the grid shows the situation the
// case is about (so that a change of the grid's constants cannot quietly turn
// it into an ordinary case). The grid is filled from the start positions.
struct MatchCase {
    const char *name;
    std::vector<Placed> (*particles)();
    // Empty when the situation is there; what is missing otherwise.
    std::string (*shows)(SpatialHashGrid &grid, const std::vector<Placed> &placed);
};

std::string always(SpatialHashGrid &, const std::vector<Placed> &) { return ""; }

// Cells (0, 1, 0) and (0, 0, 1) share bucket 63: from cell (0, 0, 0) and
// from cell (0, 1, 0) itself, that bucket is visited twice. Six particles in
// cell (0, 1, 0), so that the twice-listed run spans lane groups, and the
// probe in (0, 0, 0).
std::vector<Placed> sharedBucket() {
    std::vector<Placed> out;
    out.push_back({SbVec3f(0.5f, 6.5f, 0.5f), SbVec3f(0.0f, 0.0f, 0.0f)});   // the probe
    for (int k = 0; k < 6; ++k)
        out.push_back({SbVec3f(0.5f + 0.7f * static_cast<float>(k), 7.5f + 0.3f * static_cast<float>(k), 0.5f),
                       SbVec3f(0.1f, -0.2f, 0.05f)});
    return out;
}
std::string sharedBucketShows(SpatialHashGrid &grid, const std::vector<Placed> &placed) {
    if (timesListed(grid, placed[0].position, 1) != 2) return "a neighbour listed twice from cell (0, 0, 0)";
    if (timesListed(grid, placed[1].position, 1) != 2) return "a particle listed twice in its own query";
    return "";
}

// Coincident particles (distance 0): the pair is skipped, the others count.
// 0 and 1 coincide; so do 2 and 3 at the start, but 3 sees its partner 2
// moved away; 4 moves onto its partner 5.
std::vector<Placed> coincident() {
    const SbVec3f p(3.0f, 3.0f, 3.0f), q(4.0f, 3.0f, 3.0f);
    return {{p, SbVec3f(0, 0, 0)},
            {p, SbVec3f(0, 0, 0)},
            {q, SbVec3f(0.5f, 0, 0)},
            {q, SbVec3f(0, 0, 0)},
            {SbVec3f(2.0f, 3.0f, 4.0f), SbVec3f(0.5f, 0.5f, -0.5f)},
            {SbVec3f(2.5f, 3.5f, 3.5f), SbVec3f(0, 0, 0)}};
}

// Positions that are not numbers land in cell 0 and are listed beside the
// particles there; no distance to them is a number, so no pair forms, from
// either side. Particle 3's partner 2 becomes not a number as it moves.
std::vector<Placed> notANumber() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {{SbVec3f(0.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(nan, nan, nan), SbVec3f(0, 0, 0)},
            {SbVec3f(1.5f, 0.5f, 0.5f), SbVec3f(nan, 0, 0)},
            {SbVec3f(2.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(nan, 1.0f, 2.0f), SbVec3f(0, 0, 0)},
            {SbVec3f(0.5f, 1.5f, 0.5f), SbVec3f(inf, 0, 0)},
            {SbVec3f(0.5f, 2.5f, 0.5f), SbVec3f(0, 0, 0)}};
}

// The partner of the two-at-a-time sums (particle i of the pair i, i+1) is
// summed where it ends, not where the lists were made: inside the cut-off and
// staying, leaving it, entering it from the next cell, entering reach from
// out of the query's cells (not listed: never felt), and listed twice through
// the shared bucket (two deferred entries).
std::vector<Placed> deferredPartner() {
    // A cell above (11, 0, 0) whose bucket none of that cell's 27 cells has.
    int32_t away = 3;
    for (bool listed = true; listed; ++away) {
        listed = false;
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dz = -1; dz <= 1; ++dz)
                    listed |= SpatialHashGrid::hashCell(11 + dx, dy, dz) == SpatialHashGrid::hashCell(11, away, 0);
    }
    --away;
    const float awayY = static_cast<float>(away) * kGridCellSize + 0.5f;
    return {
        // stays inside
        {SbVec3f(20.5f, 0.5f, 0.5f), SbVec3f(0.5f, 0.25f, 0)},
        {SbVec3f(22.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)},
        // leaves: 2.0 away, then 9.0 away
        {SbVec3f(40.5f, 0.5f, 0.5f), SbVec3f(-7.0f, 0, 0)},
        {SbVec3f(42.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)},
        // enters: 10 away in the next cell, then 3 away
        {SbVec3f(60.5f, 9.5f, 0.5f), SbVec3f(0, -7.0f, 0)},
        {SbVec3f(60.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)},
        // out of the query's cells, then near: not listed, not felt
        {SbVec3f(80.5f, awayY, 0.5f), SbVec3f(0, 1.5f - awayY, 0)},
        {SbVec3f(80.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)},
        // listed twice from cell (0, 0, 0) (bucket 63), moving within reach
        {SbVec3f(0.5f, 7.5f, 0.5f), SbVec3f(0, -0.5f, 0.25f)},
        {SbVec3f(0.5f, 6.0f, 0.5f), SbVec3f(0, 0, 0)},
        // listed twice and moving out of reach
        {SbVec3f(3.5f, 8.5f, 0.5f), SbVec3f(0, 20.0f, 0)},
        {SbVec3f(3.5f, 6.0f, 0.5f), SbVec3f(0, 0, 0)},
    };
}
std::string deferredPartnerShows(SpatialHashGrid &grid, const std::vector<Placed> &placed) {
    if (timesListed(grid, placed[9].position, 8) != 2) return "a partner listed twice";
    if (timesListed(grid, placed[7].position, 6) != 0) return "a partner outside the query's cells";
    return "";
}

// A crowd in one cell: each odd particle's partner sits in every lane of a
// group (AVX2's four, AVX-512's eight) among neighbours inside the cut-off,
// and every particle moves, so the later ones see the earlier ones moved.
std::vector<Placed> crowd() {
    std::vector<Placed> out;
    for (int k = 0; k < 21; ++k) {
        const float t = static_cast<float>(k);
        out.push_back({SbVec3f(0.3f + 0.31f * t, 0.5f + 0.29f * static_cast<float>(k % 5),
                               0.4f + 0.23f * static_cast<float>(k % 7)),
                       SbVec3f(0.05f * static_cast<float>(k % 3) - 0.05f, 0.02f * t, -0.03f)});
    }
    return out;
}

// A bucket of 40 and a 41st particle hashed to it: dropped, in no list (the
// probe beside it does not feel it) but with a query of its own (it feels
// the probe). The dropped particle is the probe's partner, with no slot.
std::vector<Placed> fullBucket() {
    const int32_t target = SpatialHashGrid::hashCell(0, 0, 0);
    int32_t far = 0;
    for (int32_t c = 10; far == 0; ++c)
        if (SpatialHashGrid::hashCell(c, 0, 0) == target) far = c;
    std::vector<Placed> out;
    for (int k = 0; k < 40; ++k)
        out.push_back({cellCorner(far, 0, 0) + SbVec3f(0.1f + 0.15f * static_cast<float>(k), 3.0f, 3.0f),
                       SbVec3f(0, 0, 0)});
    out.push_back({SbVec3f(1.0f, 1.0f, 1.0f), SbVec3f(0.5f, 0, 0)});    // 40: dropped
    out.push_back({SbVec3f(-2.0f, 1.0f, 1.0f), SbVec3f(0, 0, 0)});      // 41: the probe
    return out;
}
std::string fullBucketShows(SpatialHashGrid &grid, const std::vector<Placed> &placed) {
    if (grid.buckets[SpatialHashGrid::hashCell(0, 0, 0)].count != kBucketCapacity) return "a full bucket";
    if (timesListed(grid, placed[41].position, 40) != 0) return "the 41st particle dropped";
    return "";
}

// A probe cell whose 27 cells hash to 27 different buckets, found along x.
int32_t probeCellWithDistinctBuckets() {
    for (int32_t cx = 0;; ++cx) {
        std::vector<int32_t> seen;
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dz = -1; dz <= 1; ++dz) seen.push_back(SpatialHashGrid::hashCell(cx + dx, dy, dz));
        std::sort(seen.begin(), seen.end());
        if (std::unique(seen.begin(), seen.end()) == seen.end()) return cx;
    }
}

// The query cut at 400 entries in the middle of a lane group: the first nine
// cells the query visits hold 40 particles each, the tenth 37, the eleventh
// 40, of which the query takes 3; the entries after them, in the same group,
// are inside the cut-off and must stay out. The probe is particle 0, at its
// cell's centre; the particles lie near the faces, edges and corners closest
// to it, many within reach.
constexpr int kCutCounts[] = {40, 40, 40, 40, 40, 40, 40, 40, 40, 37, 40};
std::vector<Placed> cutAt400() {
    const int32_t cx = probeCellWithDistinctBuckets();
    const SbVec3f centre = cellCorner(cx, 0, 0) + SbVec3f(3.5f, 3.5f, 3.5f);
    std::vector<Placed> out;
    out.push_back({centre, SbVec3f(0, 0, 0)});
    int v = 0;   // visits in the grid's order: dx, then dy, then dz from -1 to 1
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dz = -1; dz <= 1; ++dz, ++v) {
                if (v >= static_cast<int>(sizeof kCutCounts / sizeof kCutCounts[0])) continue;
                // The cell's point nearest the centre, then a little further in.
                const int32_t offset[3] = {dx, dy, dz};
                for (int k = 0; k < kCutCounts[v]; ++k) {
                    SbVec3f p = centre;
                    for (int axis = 0; axis < 3; ++axis) {
                        const float step = 0.02f * static_cast<float>(k + 1) + 0.01f * static_cast<float>(axis);
                        if (offset[axis] < 0) p[axis] = centre[axis] - 3.5f - step;
                        if (offset[axis] > 0) p[axis] = centre[axis] + 3.5f + step;
                        if (offset[axis] == 0) p[axis] = centre[axis] + (axis == 0 ? step : -step);
                    }
                    out.push_back({p, SbVec3f(0.01f, 0.0f, -0.01f)});
                }
            }
    return out;
}
std::string cutAt400Shows(SpatialHashGrid &grid, const std::vector<Placed> &placed) {
    const SbVec3f &p = placed[0].position;
    if (grid.queryNeighbours(p[0], p[1], p[2]) != kMaxNeighbours) return "a query cut at 400";
    const Bucket *visit[27];
    grid.neighbourBuckets(p[0], p[1], p[2], visit);
    int32_t listed = 0;
    for (const Bucket *bucket : visit) {
        if (listed + bucket->count > kMaxNeighbours) {
            const int32_t take = kMaxNeighbours - listed;
            if (take % 4 == 0) return "a cut inside a lane group";
            for (int32_t e = take; e < take + 8 - take % 8; ++e)
                if (!within(placed[static_cast<std::size_t>(bucket->indices[e])].position, p, kPairCutoff))
                    return "entries past the cut inside the cut-off";
            return "";
        }
        listed += bucket->count;
    }
    return "a bucket cut by the query";
}

// A bucket whose entries end in the middle of a lane group, followed in the
// bucket positions by the next occupied bucket's entries, all near the probe:
// the group's loads read them, and they must not count for this bucket.
std::vector<Placed> partialGroup() {
    // Two cells beside the probe's (0, 0, 0), in buckets with nothing between.
    const SbVec3f probe(3.5f, 3.5f, 3.5f);
    return {{probe, SbVec3f(0, 0, 0)},
            {SbVec3f(3.5f, 3.5f, 7.5f), SbVec3f(0, 0, 0)},     // cell (0, 0, 1)
            {SbVec3f(3.5f, 7.5f, 3.5f), SbVec3f(0, 0, 0)},     // cell (0, 1, 0): the same bucket as (0, 0, 1)
            {SbVec3f(7.5f, 3.5f, 3.5f), SbVec3f(0, 0.1f, 0)},  // cell (1, 0, 0)
            {SbVec3f(7.5f, 4.5f, 3.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(7.5f, 3.5f, 4.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(8.5f, 3.5f, 3.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(-0.5f, 3.5f, 3.5f), SbVec3f(0, 0, 0)},    // cell (-1, 0, 0)
            {SbVec3f(-0.5f, 2.5f, 3.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(-1.5f, 3.5f, 3.5f), SbVec3f(0, 0, 0)}};
}
std::string partialGroupShows(SpatialHashGrid &grid, const std::vector<Placed> &placed) {
    // A bucket the probe visits ends inside a group of four, and the entry
    // after it in the bucket positions (the next occupied bucket's first) is
    // within the probe's reach.
    const SbVec3f &p = placed[0].position;
    std::vector<int32_t> order;   // the particles in the bucket positions' order
    int32_t start[kBucketCount];
    for (int32_t b = 0; b < kBucketCount; ++b) {
        start[b] = static_cast<int32_t>(order.size());
        const Bucket &bucket = grid.buckets[b];
        order.insert(order.end(), bucket.indices, bucket.indices + bucket.count);
    }
    const Bucket *visit[27];
    grid.neighbourBuckets(p[0], p[1], p[2], visit);
    for (const Bucket *bucket : visit) {
        if (bucket->count % 4 == 0) continue;
        const std::size_t next = static_cast<std::size_t>(start[bucket - grid.buckets] + bucket->count);
        if (next < order.size() && within(placed[static_cast<std::size_t>(order[next])].position, p, kPairCutoff))
            return "";
    }
    return "a partial group followed by near entries";
}

// Distances whose fourth power pow rounds the other way than the product,
// so the kernels must hand them to pow: six of them around the probe, in one
// group of eight with ordinary ones. (The factor from pow differs from the
// product's in its last bits only, which the float sums mostly round away;
// FactorsWherePowRoundsTheOtherWay checks the factors themselves. Here the
// late factors must land on their own entries of the list.)
std::vector<Placed> nearHalfway() {
    const std::vector<float> distances = nearHalfwayDistances(6);
    std::vector<Placed> out;
    const SbVec3f probe(0.0f, 0.0f, 0.0f);
    out.push_back({probe, SbVec3f(0, 0, 0)});
    const SbVec3f axes[6] = {SbVec3f(1, 0, 0), SbVec3f(0, 1, 0), SbVec3f(0, 0, 1),
                             SbVec3f(-1, 0, 0), SbVec3f(0, -1, 0), SbVec3f(0, 0, -1)};
    for (int k = 0; k < 6; ++k) {
        out.push_back({axes[k] * distances[static_cast<std::size_t>(k)], SbVec3f(0, 0, 0)});
        if (k % 2 == 0) out.push_back({axes[k] * 3.0f + SbVec3f(0.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)});
    }
    return out;
}

// Particles re-emitted by the step before their forces: each is queried from
// where it is emitted, while the grid and the bucket positions still hold it
// where it was, near enough to feel itself there if its own entry were not
// left out by its slot; the first of a pair re-emitted before the second's
// list is made, the second before the first's.
std::vector<Placed> reEmitted() {
    return {{SbVec3f(0.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0), 0.0f},
            {SbVec3f(1.5f, 0.5f, 0.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(0.5f, 1.5f, 0.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(1.0f, 1.0f, 1.0f), SbVec3f(0, 0, 0), 0.0f},
            {SbVec3f(-1.0f, 2.0f, 0.5f), SbVec3f(0, 0, 0)},
            {SbVec3f(0.5f, 4.0f, 1.0f), SbVec3f(0, 0, 0), 0.0f},
            {SbVec3f(2.0f, 4.5f, -1.0f), SbVec3f(0, 0, 0)}};
}

const MatchCase kMatchCases[] = {
    {"shared bucket", sharedBucket, sharedBucketShows},
    {"coincident", coincident, always},
    {"not a number", notANumber, always},
    {"deferred partner", deferredPartner, deferredPartnerShows},
    {"crowd", crowd, always},
    {"full bucket", fullBucket, fullBucketShows},
    {"cut at 400", cutAt400, cutAt400Shows},
    {"partial group", partialGroup, partialGroupShows},
    {"near halfway", nearHalfway, always},
    {"re-emitted", reEmitted, always},
};

class PairKernelsMatchStraightforward : public PairForceFixture {
protected:
    void SetUp() override {
        PairForceFixture::SetUp();
        if (IsSkipped()) return;
        // Room for the cut at 400, with a generator to emit from.
        system = std::make_unique<ParticleSystem>(600, 0.5f);
        ASSERT_NE(system->bucketPositions, nullptr);
        system->addGenerator(generator);
    }

    void load(const std::vector<Placed> &placed) {
        system->activeCount = 0;
        for (const Placed &p : placed) place(p.position[0], p.position[1], p.position[2], p.lifetime);
    }

    // Moves particle i by its case's move, and (for the kernels) its entry in
    // the bucket positions with it, as the step does once i is updated.
    void move(const std::vector<Placed> &placed, int32_t i, bool bucketPositionsToo) {
        SbVec3f &x = particle(i).position;
        x += placed[static_cast<std::size_t>(i)].move;
        const int32_t slot = system->bucketPositions->slot[i];
        if (bucketPositionsToo && slot >= 0) {
            system->bucketPositions->x[slot] = x[0];
            system->bucketPositions->y[slot] = x[1];
            system->bucketPositions->z[slot] = x[2];
        }
    }

    // Every particle's pair forces, in index order, each particle moving once
    // its own are summed: the straightforward force one particle at a time;
    // the kernels two at a time as the step runs them, the second's partner
    // deferred until the first has moved.
    std::vector<SbVec3f> forces(const std::vector<Placed> &placed, bool straightforward, Kernels kernels) {
        load(placed);
        fillGrid();
        const int32_t n = system->activeCount;
        if (straightforward) {
            for (int32_t i = 0; i < n; ++i) {
                straightforwardPairForces(*system, *system->grid, i);
                move(placed, i, false);
            }
        } else {
            const SpatialHashGrid &grid = *system->grid;
            BucketPositions &positions = *system->bucketPositions;
            arrangeByBucket(grid, system->particles, n, positions);
            int32_t i = 0;
            for (; i + 1 < n; i += 2) {
                const SbVec3f pa = particle(i).position, pb = particle(i + 1).position;
                listPairs(grid, positions, i, -1, pa, kernels, lists[0]);
                listPairs(grid, positions, i + 1, i, pb, kernels, lists[1]);
                const int32_t added =
                    addBoth(lists[0], pa, particle(i).force, lists[1], pb, particle(i + 1).force, positions);
                move(placed, i, true);
                addRest(lists[1], added, particle(i).position, pb, particle(i + 1).force, positions);
                move(placed, i + 1, true);
            }
            if (i < n) {
                const SbVec3f pa = particle(i).position;
                listPairs(grid, positions, i, -1, pa, kernels, lists[0]);
                addRest(lists[0], 0, pa, pa, particle(i).force, positions);
                move(placed, i, true);
            }
        }
        std::vector<SbVec3f> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(particle(i).force);
        return out;
    }

    // Every particle's records after two steps from the case's start, at rest:
    // the program's step with the kernels, or the straightforward step. The
    // random stream starts afresh for each, so re-emissions match.
    std::vector<Particle> steps(const std::vector<Placed> &placed, bool straightforward, Kernels kernels) {
        load(placed);
        resetRandomState();
        auto grid = std::make_unique<SpatialHashGrid>(kGridCellSize);
        system->kernels = kernels;
        for (int s = 0; s < 2; ++s) {
            if (straightforward)
                straightforwardStep(*system, *grid);
            else
                system->step();
        }
        return std::vector<Particle>(system->particles, system->particles + system->activeCount);
    }
};
INSTANTIATE_TEST_SUITE_P(EveryKernelSet, PairKernelsMatchStraightforward, ::testing::ValuesIn(kKernelSets), setName);

TEST_P(PairKernelsMatchStraightforward, PairForcesInTheHardCases) {
    for (const MatchCase &c : kMatchCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> placed = c.particles();
        load(placed);
        fillGrid();
        ASSERT_EQ(c.shows(*system->grid, placed), "") << "the case no longer shows what it is for";
        const std::vector<SbVec3f> expected = forces(placed, true, Kernels::baseline);
        const std::vector<SbVec3f> got = forces(placed, false, GetParam().kernels);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(sameBits(got[i], expected[i]))
                << "particle " << i << ": " << got[i][0] << " " << got[i][1] << " " << got[i][2] << " against "
                << expected[i][0] << " " << expected[i][1] << " " << expected[i][2];
    }
}

// The factors of the distances that pow rounds the other way, among ordinary
// ones so that they take every lane of a group, against the pair law written
// with pow.
TEST_P(PairKernelsMatchStraightforward, FactorsWherePowRoundsTheOtherWay) {
    const std::vector<float> late = nearHalfwayDistances(40);
    std::vector<float> distances;
    for (std::size_t n = 0; n < late.size(); ++n) {
        distances.push_back(late[n]);
        for (std::size_t k = 0; k < n % 4; ++k) distances.push_back(1.5f + 0.37f * static_cast<float>(n + k));
    }
    std::vector<double> d2, expected;
    for (float d : distances) {
        const double x = d;
        d2.push_back(x * x);   // exact, and its square root is d again
        expected.push_back(kRepulsion / portablePowFour(d) - kAttraction / (x * x));
    }
    std::vector<double> got(d2.size());
    pair_kernels::pairFactorsBatch(d2.data(), got.data(), static_cast<int32_t>(d2.size()), GetParam().kernels);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(sameBits(got[i], expected[i])) << "distance " << distances[i];
}

TEST_P(PairKernelsMatchStraightforward, StepsInTheHardCases) {
    for (const MatchCase &c : kMatchCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> placed = c.particles();
        const std::vector<Particle> expected = steps(placed, true, Kernels::baseline);
        const std::vector<Particle> got = steps(placed, false, GetParam().kernels);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Particle &g = got[i], &e = expected[i];
            EXPECT_TRUE(sameBits(g.position, e.position) && sameBits(g.velocity, e.velocity) &&
                        sameBits(g.force, e.force) && sameBits(g.mass, e.mass) && sameBits(g.lifetime, e.lifetime))
                << "particle " << i;
        }
    }
}

}  // namespace
