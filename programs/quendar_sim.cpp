// quendar-sim G N STEPS: the fire's start-up and STEPS timer steps without a
// window, then one line per particle (quendar-sim --version: its version):
//   index px py pz vx vy vz fx fy fz mass lifetime
// each float with %.9g, which round-trips it. This output is a contract for
// checking exactness: keep it stable. A long run shows its progress on
// standard error when that is a terminal (startup/ProgressLine.h).

#include "sim/ParticleSystem.h"
#include "sim/Step.h"
#include "startup/ProgressLine.h"
#include "startup/ProgressMeter.h"
#include "startup/StandardStreams.h"
#include "startup/Startup.h"
#include "startup/Version.h"
#include "programs/SimArguments.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>

namespace {

// The progress of the whole run, warm-up and steps, in particle steps: a
// step of the warmed-up fire steps every particle.
struct SimProgress {
    ProgressMeter meter;
    ProgressLine line;
    double workTotal;
};

void showProgress(SimProgress &progress, double workDone) {
    const double fraction = workDone / progress.workTotal;
    if (progressWorthShowing(progress.meter, fraction)) showProgressLine(progress.line, fraction);
}

bool onWarmUpPass(void *data, const WarmUpProgress &warmUp) {
    showProgress(*static_cast<SimProgress *>(data), static_cast<double>(warmUp.workDone));
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    // Initialise: the output is the same bytes on every system.
    useBinaryStandardStreams();
    const SimArguments args = parseSimArguments(argc, argv);
    if (args.version) {
        std::printf("quendar %s\n", kQuendarVersion);
        return 0;
    }
    if (!args.valid) {
        std::fputs(kSimUsage, stderr);
        return 2;
    }
    SoDB::init();
    char text[sizeof ProgressLine::text];
    std::snprintf(text, sizeof text, "quendar-sim: %d particles, warm-up and %d steps",
                  args.particles, args.steps);
    const double warmUpWorkTotal = static_cast<double>(warmUpWork(args.particles));
    SimProgress progress{kNewProgressMeter, openProgressLine(text),
                         warmUpWorkTotal + static_cast<double>(args.steps) * args.particles};
    const WarmUpObserver observer{&progress, onWarmUpPass};
    // Static: the fire is never freed, like the program's, and stays reachable
    // until the process ends, so a leak checker does not take it for lost.
    static Fire fire = startHeadlessFire(args.generators, args.particles, FireStage::warmedUp, &observer,
                                          "quendar-sim");
    if (fire.system == nullptr) {
        std::fprintf(stderr, "quendar-sim: not enough memory for %d particles\n", args.particles);
        return 1;
    }

    // Run: each step exactly as the timer runs it.
    for (int32_t s = 0; s < args.steps; ++s) {
        onTimer(fire.system, nullptr);
        showProgress(progress, warmUpWorkTotal + static_cast<double>(s + 1) * args.particles);
    }
    closeProgressLine(progress.line, true);

    // Report.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const ParticleSystem &system = *fire.system;
    for (int32_t i = 0; i < system.capacity; ++i) {
        const Particle &p = system.particles[i];
        std::printf("%d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", i,
                    p.position[0], p.position[1], p.position[2], p.velocity[0], p.velocity[1],
                    p.velocity[2], p.force[0], p.force[1], p.force[2], p.mass, p.lifetime);
    }
    std::fflush(stdout);
    return 0;
}
