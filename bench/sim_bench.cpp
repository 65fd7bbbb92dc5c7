// The program's step, warm-up and bounding-box pass beside the straightforward
// reference (for the bounding box: Coin's walk over every particle), for
// the same fires, in one run: each pair is printed with the ratio of their
// times at the end.
//   quendar_bench [--benchmark_filter=...]

#include "reference/StraightforwardStep.h"
#include "grid/SpatialHashGrid.h"
#include "sim/Constants.h"
#include "sim/ParticleSystem.h"
#include "sim/RandomState.h"
#include "startup/ParticleGroupBox.h"
#include "startup/Startup.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <Inventor/SoDB.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Size {
    int32_t generators, particles;
};
constexpr Size kSizes[] = {{1, 400}, {2, 1000}, {3, 3000}, {3, 12000}};

std::string sizeName(const Size &size) {
    return std::to_string(size.generators) + "x" + std::to_string(size.particles);
}

// The fire of start-up up to last, from the start of the random stream, so
// that every fire of one size is the same.
Fire benchFire(Size size, FireStage last) {
    resetRandomState();
    Fire fire = startHeadlessFire(size.generators, size.particles, last);
    if (fire.system == nullptr) {
        std::fprintf(stderr, "bench: not enough memory for %d particles\n", size.particles);
        std::exit(1);
    }
    return fire;
}

// Steady running: a warmed-up fire, stepped again and again.
void stepProgram(benchmark::State &state, Size size) {
    Fire fire = benchFire(size, FireStage::warmedUp);
    for (auto _ : state) fire.system->step();
    releaseFire(fire);
}

void stepStraightforward(benchmark::State &state, Size size) {
    // The same state either way; the program's warm-up is quicker to reach it.
    Fire fire = benchFire(size, FireStage::warmedUp);
    useStraightforwardScene(*fire.system);
    auto grid = std::make_unique<SpatialHashGrid>(kGridCellSize);
    for (auto _ : state) straightforwardStep(*fire.system, *grid);
    releaseFire(fire);
}

void warmUpProgram(benchmark::State &state, Size size) {
    for (auto _ : state) {
        state.PauseTiming();
        Fire fire = benchFire(size, FireStage::beforeWarmUp);
        state.ResumeTiming();
        warmUp(*fire.system);
        state.PauseTiming();
        releaseFire(fire);
        state.ResumeTiming();
    }
}

void warmUpStraightforward(benchmark::State &state, Size size) {
    auto grid = std::make_unique<SpatialHashGrid>(kGridCellSize);
    for (auto _ : state) {
        state.PauseTiming();
        Fire fire = benchFire(size, FireStage::beforeWarmUp);
        useStraightforwardScene(*fire.system);
        state.ResumeTiming();
        straightforwardWarmUp(*fire.system, *grid);
        state.PauseTiming();
        releaseFire(fire);
        state.ResumeTiming();
    }
}

// A viewer's bounding-box pass for its near and far planes, once a step:
// root's box, with particleGroup's taken from the store (the program) or
// walked by Coin (straightforward). particleGroup is touched and the step
// count moved on each time, as a step does, so that nothing is kept.
void boundingBox(benchmark::State &state, Size size, bool fromStore) {
    Fire fire = benchFire(size, FireStage::warmedUp);
    if (!fromStore) stopBoxFromStore(fire.particleScene.particleGroup);
    SoGetBoundingBoxAction action(SbViewportRegion(640, 480));
    for (auto _ : state) {
        fire.particleScene.particleGroup->touch();
        ++fire.system->stepCount;
        action.apply(fire.root);
        benchmark::DoNotOptimize(action.getXfBoundingBox());
    }
    releaseFire(fire);
}
void boundingBoxProgram(benchmark::State &state, Size size) { boundingBox(state, size, true); }
void boundingBoxWalk(benchmark::State &state, Size size) { boundingBox(state, size, false); }

// What is timed, each way: the name's first part and the two functions.
struct Kind {
    const char *name;
    void (*straightforward)(benchmark::State &, Size);
    void (*program)(benchmark::State &, Size);
};
const Kind kKinds[] = {{"step", stepStraightforward, stepProgram},
                       {"warm_up", warmUpStraightforward, warmUpProgram},
                       {"bounding_box", boundingBoxWalk, boundingBoxProgram}};

// Whether a run was skipped or failed: Google Benchmark 1.8 (Debian 13) put
// Run::skipped in the place of 1.7's Run::error_occurred (Debian 12). The
// int overload wins where skipped exists.
template <typename R>
auto runFailed(const R &run, int) -> decltype(static_cast<bool>(run.skipped)) {
    return static_cast<bool>(run.skipped);
}
template <typename R>
bool runFailed(const R &run, long) {
    return run.error_occurred;
}

// The console report, then one line per pair: straightforward time over the
// program's time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (runFailed(run, 0) || run.run_type != Run::RT_Iteration) continue;
            times_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-22s %14s %14s %8s\n", "case", "straightforward", "program", "ratio");
        for (const Kind &kind : kKinds) {
            for (const Size &size : kSizes) {
                const std::string name = std::string(kind.name) + "/" + sizeName(size);
                const auto base = times_.find(name + "/straightforward");
                const auto fast = times_.find(name + "/program");
                if (base == times_.end() || fast == times_.end()) continue;
                std::printf("%-22s %12.3f ms %11.3f ms %7.2fx\n", name.c_str(), base->second * 1e3,
                            fast->second * 1e3, base->second / fast->second);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> times_;   // seconds per iteration
};

}  // namespace

int main(int argc, char **argv) {
    SoDB::init();
    for (const Kind &kind : kKinds) {
        for (const Size &size : kSizes) {
            const std::string name = std::string(kind.name) + "/" + sizeName(size);
            benchmark::RegisterBenchmark((name + "/straightforward").c_str(), kind.straightforward, size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/program").c_str(), kind.program, size)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
