// The spatial hash grid: the bucket of a cell and of a position (cell
// edges, extreme, huge and non-finite coordinates), the 27-cell query's
// order, full buckets and the cut at 400 neighbours, and the query against
// a brute-force search over random clouds.

#include "grid/SpatialHashGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct CellCase {
    int32_t x, y, z;
    int32_t bucket;
};

// The expected buckets are fixed values of hashCell; cells (0, 1, 0) and (0, 0, 1) both give 63, a
// shared bucket that the query tests below depend on.
TEST(HashCell, KnownBuckets) {
    const CellCase cases[] = {
        {0, 0, 0, 24},     {1, 0, 0, 88},      {0, 1, 0, 63},
        {0, 0, 1, 63},     {-1, -1, -1, 221},  {1, 1, 1, 185},
        {-1000, -1000, -1000, 0},
        {2000, 0, 0, 106},  // x term wraps past 2^31; remainder negative before |r|
    };
    for (const CellCase &c : cases)
        EXPECT_EQ(SpatialHashGrid::hashCell(c.x, c.y, c.z), c.bucket) << c.x << "," << c.y << "," << c.z;
}

// All 512 triples of these values are checked, so that the sums inside hashCell come close to both
// int32 limits; whatever wraps inside, the bucket must stay in [0, kBucketCount).
TEST(HashCell, ExtremeCellsStayInRange) {
    const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    const int32_t values[] = {lo, lo + 1, -1001, -1000, 0, 1000, hi - 1000, hi};
    for (int32_t x : values)
        for (int32_t y : values)
            for (int32_t z : values) {
                const int32_t b = SpatialHashGrid::hashCell(x, y, z);
                EXPECT_GE(b, 0);
                EXPECT_LT(b, kBucketCount);
            }
}

struct PositionCase {
    float x, y, z;
    int32_t bucket;
};

TEST(HashPosition, CellBoundaries) {
    const SpatialHashGrid grid(7.0f);
    const PositionCase cases[] = {
        {0.0f, 0.0f, 0.0f, 24},
        {6.9999995f, 0.0f, 0.0f, 24},   // still cell 0
        {7.0f, 0.0f, 0.0f, 88},         // cell (1, 0, 0)
        {-0.1f, 0.0f, 0.0f, 156},       // floor, not truncation: cell (-1, 0, 0)
        {-0.0f, 0.0f, 0.0f, 24},
    };
    for (const PositionCase &c : cases) EXPECT_EQ(grid.hashPosition(c.x, c.y, c.z), c.bucket) << c.x;
}

// cellOf saturates rather than overflowing: NaN gives 0, and anything at or beyond the int32 range
// gives a limit; 1.6e10 / 7 is about 2.29e9, which is above 2147483647, so it gives the maximum.
TEST(HashPosition, NonFiniteAndHugeCoordinatesMapToDefinedCells) {
    const SpatialHashGrid grid(7.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    EXPECT_EQ(grid.cellOf(nan), 0);
    EXPECT_EQ(grid.cellOf(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(grid.cellOf(-inf), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(grid.cellOf(big), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(grid.cellOf(-big), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(grid.cellOf(1.6e10f), std::numeric_limits<int32_t>::max());
    // A NaN position hashes as cell (0, 0, 0), so such particles share the origin's bucket.
    EXPECT_EQ(grid.hashPosition(nan, nan, nan), SpatialHashGrid::hashCell(0, 0, 0));
    const SpatialHashGrid zeroCell(0.0f);   // 0/0 is not a number, x/0 infinite
    EXPECT_EQ(zeroCell.cellOf(0.0f), 0);
    EXPECT_EQ(zeroCell.cellOf(1.0f), std::numeric_limits<int32_t>::max());
}

// Each test gets a new grid of cell size 7; query copies the count returned by queryNeighbours out
// of the grid's neighbours array, because that array holds the listed indices.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid = std::make_unique<SpatialHashGrid>(7.0f);
        grid->clear();
    }
    std::vector<int32_t> query(float x, float y, float z) {
        const int32_t n = grid->queryNeighbours(x, y, z);
        return std::vector<int32_t>(grid->neighbours, grid->neighbours + n);
    }
    std::unique_ptr<SpatialHashGrid> grid;
};

// Visiting order of a query at the origin: dx outermost, dz innermost.
const int32_t kOriginQueryBuckets[27] = {221, 94, 165, 253, 156, 23, 111, 25, 87,
                                         95,  88, 68,  48,  24,  63, 0,  63,  42,
                                         6,   71, 176, 66,  88,  182, 217, 268, 185};

// Both halves use the same table: first that it matches hashCell at each offset, then that the
// query visits buckets in that order; 63 and 88 appear twice, so those buckets are visited twice.
TEST_F(GridTest, QueryVisitsTheTwentySevenCellsInOrder) {
    int32_t k = 0;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dz = -1; dz <= 1; ++dz)
                EXPECT_EQ(SpatialHashGrid::hashCell(dx, dy, dz), kOriginQueryBuckets[k++]);
    // Tag each bucket with its own number as the only entry and read the order back.
    for (int32_t b = 0; b < kBucketCount; ++b) {
        // The buckets are written directly rather than through insert, so each bucket's only entry
        // is its own number.
        grid->buckets[b].count = 1;
        grid->buckets[b].indices[0] = b;
    }
    EXPECT_EQ(query(0.0f, 0.0f, 0.0f), std::vector<int32_t>(kOriginQueryBuckets, kOriginQueryBuckets + 27));
}

// y = 7.5 is in cell 1 on y, because 7.5 / 7 is at least 1.
TEST_F(GridTest, SharedBucketListsAParticleTwice) {
    grid->insert(5, 0.0f, 7.5f, 0.0f);   // cell (0, 1, 0): bucket 63, also the bucket of (0, 0, 1)
    EXPECT_EQ(query(0.0f, 0.0f, 0.0f), (std::vector<int32_t>{5, 5}));
}

TEST_F(GridTest, LoneParticleFindsItself) {
    grid->insert(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(query(0.0f, 0.0f, 0.0f), std::vector<int32_t>{0});
    grid->clear();
    EXPECT_TRUE(query(0.0f, 0.0f, 0.0f).empty());
}

// (1, 1, 1) lies in cell 0 (bucket 24, visited once from there); the bucket keeps only the first
// 40 inserts, in insertion order, and silently drops index 40.
TEST_F(GridTest, FortyFirstInsertIsDropped) {
    for (int32_t i = 0; i < 41; ++i) grid->insert(i, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(grid->buckets[24].count, 40);
    const std::vector<int32_t> listed = query(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(listed.size(), 40u);
    for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(listed[i], i);
}

// Every bucket holds 40 distinct tagged entries b*100+e, so the cut at 400 must land exactly after
// the first ten visited buckets, in full and in order.
TEST_F(GridTest, FullBucketsCutTheListAtFourHundred) {
    for (int32_t b = 0; b < kBucketCount; ++b) {
        grid->buckets[b].count = kBucketCapacity;
        for (int32_t e = 0; e < kBucketCapacity; ++e) grid->buckets[b].indices[e] = b * 100 + e;
    }
    const std::vector<int32_t> listed = query(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(listed.size(), 400u);
    for (int32_t k = 0; k < 10; ++k)
        for (int32_t e = 0; e < kBucketCapacity; ++e)
            EXPECT_EQ(listed[k * kBucketCapacity + e], kOriginQueryBuckets[k] * 100 + e);
}

// Brute force: a query lists exactly the particles whose buckets are among
// the 27 cells' buckets, with multiplicity, in visiting order, capped at 400.
TEST_F(GridTest, QueryMatchesBruteForceOverRandomClouds) {
    // A fixed-seed linear congruential generator keeps the clouds the same on every run; the top
    // 24 bits over 2^24 give a float in [0, 1).
    uint32_t state = 12345u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    // Span 10 packs 600 particles into a few cells, so buckets overflow their 40; the centres move
    // x to large cell indices, e.g. 1.0e5 / 7 is about 14286.
    const float spans[] = {10.0f, 60.0f, 400.0f};
    for (float span : spans) {
        for (float centre : {0.0f, -3.5e4f, 1.0e5f}) {
            grid->clear();
            std::vector<float> px, py, pz;
            for (int32_t i = 0; i < 600; ++i) {
                px.push_back(centre + (next() - 0.5f) * span);
                py.push_back((next() - 0.5f) * span);
                pz.push_back((next() - 0.5f) * span);
                grid->insert(i, px[i], py[i], pz[i]);
            }
            for (int32_t probe = 0; probe < 50; ++probe) {
                const float qx = px[probe], qy = py[probe], qz = pz[probe];
                std::vector<int32_t> expected;
                const int32_t cx = grid->cellOf(qx), cy = grid->cellOf(qy), cz = grid->cellOf(qz);
                for (int32_t dx = -1; dx <= 1; ++dx)
                    for (int32_t dy = -1; dy <= 1; ++dy)
                        for (int32_t dz = -1; dz <= 1; ++dz) {
                            const int32_t b = SpatialHashGrid::hashCell(cx + dx, cy + dy, cz + dz);
                            int32_t stored = 0;   // the first 40 in index order were kept
                            // Inserts are replayed in index order: the first 40 particles hashing
                            // to b are the ones the bucket kept, and each visit of b adds them
                            // again.
                            for (int32_t i = 0; i < 600; ++i) {
                                if (grid->hashPosition(px[i], py[i], pz[i]) != b) continue;
                                if (stored == kBucketCapacity) break;
                                ++stored;
                                // Counting goes on past 400, so the list stops growing but stored
                                // stays true to the bucket.
                                if (expected.size() < 400u) expected.push_back(i);
                            }
                        }
                EXPECT_EQ(query(qx, qy, qz), expected) << "span " << span << " probe " << probe;
            }
        }
    }
}

// 7.5 / 7 gives cell 1; after setCellSize(2), 7.5 / 2 = 3.75 gives cell 3.
TEST(GridCellSize, SetCellSizeChangesTheCells) {
    SpatialHashGrid grid(7.0f);
    EXPECT_EQ(grid.cellSize, 7.0f);
    EXPECT_EQ(grid.cellOf(7.5f), 1);
    grid.setCellSize(2.0f);
    EXPECT_EQ(grid.cellSize, 2.0f);
    EXPECT_EQ(grid.cellOf(7.5f), 3);
}

}  // namespace
