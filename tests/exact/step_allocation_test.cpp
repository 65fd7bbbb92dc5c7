// A step allocates nothing: counted over many steps of fires of several sizes,
// with every pair kernel set the processor has, after start-up has built everything.

#include "generator/Generator.h"
#include "sim/PairKernels.h"
#include "sim/ParticleSystem.h"
#include "startup/Startup.h"
#include "tests/support/AllocationCounter.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

namespace {

TEST(StepAllocation, ManyStepsAllocateNothing) {
    SoDB::init();
    using pair_kernels::Kernels;
    struct Case {
        int32_t generators, particles, steps;
        Kernels kernels;
    };
    const Case cases[] = {{1, 400, 2000, Kernels::avx512}, {1, 400, 500, Kernels::avx2},
                          {1, 400, 500, Kernels::baseline},  {3, 3000, 100, Kernels::avx512},
                          {3, 3000, 40, Kernels::baseline},  {2, 305, 1000, Kernels::avx2}};
    for (const Case &c : cases) {
        Fire fire = startHeadlessFire(c.generators, c.particles);
        ASSERT_NE(fire.system, nullptr);
        fire.system->kernels = pair_kernels::usableKernels(c.kernels);
        allocation_counter::start();
        for (int32_t s = 0; s < c.steps; ++s) fire.system->step();
        const uint64_t allocations = allocation_counter::stop();
        EXPECT_EQ(allocations, 0u) << c.generators << "x" << c.particles << " over " << c.steps
                                   << " steps, kernels " << static_cast<int>(c.kernels);
        releaseFire(fire);
    }
}

}  // namespace
