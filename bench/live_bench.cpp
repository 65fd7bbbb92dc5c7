// quendar-live-bench: quendar's own start-up, window and event loop, run for
// a while under the current display, then closed; prints how fast it went.
//   quendar-live-bench [--straightforward] num_of_generators num_of_particles seconds
// Prints one line on standard output:
//   steps_per_second=X frames_per_second=Y startup_seconds=Z step_ms=S frame_ms=F
// steps and frames are counted over the SECONDS that follow the end of the
// first frame; startup_seconds runs from the start of the process (as the
// system records it: to 10 ms on Linux) to the end of the first frame. step_ms is the
// mean time of one step in those SECONDS; frame_ms is the rest of them per
// frame: drawing, swapping and the event loop (with the wait for the step
// timer, where frames take less than its 10 ms).
// --straightforward runs the step and warm-up of the benchmarks' plain
// reference, with every particle's translation notifying the scene on each
// write, the particle separators caching as Coin decides and the particles
// drawn through Coin's sorted pass: the version to compare against.
// Exit status: 0 after the run, 1 without a display or without the memory
// for the particles, 2 for a command line it cannot use.

#include "app/Program.h"
#include "app/Toolkit.h"
#include "bench/ProcessClock.h"
#include "reference/StraightforwardStep.h"
#include "grid/SpatialHashGrid.h"
#include "sim/Constants.h"
#include "sim/ParticleSystem.h"
#include "sim/Step.h"
#include "startup/Startup.h"

#include <Inventor/SbTime.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/sensors/SoAlarmSensor.h>
#include <Inventor/sensors/SoOneShotSensor.h>


#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr char kUsage[] =
    "usage: quendar-live-bench [--straightforward] num_of_generators num_of_particles seconds\n";

// Longest run accepted, in seconds: a day.
constexpr double kMaxSeconds = 86400.0;

// A whole decimal number in lowest .. highest and nothing else, or false.
bool readInteger(const char *text, long lowest, long highest, long &value) {
    if (*text < '0' || *text > '9') return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return *end == '\0' && errno == 0 && value >= lowest && value <= highest;
}

// A finite number of seconds above 0 and at most kMaxSeconds, or false.
bool readSeconds(const char *text, double &value) {
    if ((*text < '0' || *text > '9') && *text != '.') return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return *end == '\0' && errno == 0 && value > 0.0 && value <= kMaxSeconds;
}

// What a run has counted up to one moment.
struct Counts {
    double time = -1.0;        // clockSeconds; negative until taken
    uint64_t steps = 0;
    uint64_t frames = 0;       // frames begun
    double stepSeconds = 0.0;  // spent in steps
};

struct Run {
    bool straightforward = false;
    double seconds = 0.0;        // of event loop measured
    double processStart = -1.0;  // clockSeconds

    ParticleSystem *system = nullptr;    // start-up's; not owned
    SpatialHashGrid *grid = nullptr;        // owned, only --straightforward; lives until exit
    toolkit::Window *mainWindow = nullptr;
    SoOneShotSensor *firstFrameDone = nullptr;   // owned; lives until exit
    SoAlarmSensor *closeAlarm = nullptr;         // owned; lives until exit

    uint64_t frames = 0;          // frames begun so far
    double stepSeconds = 0.0;     // spent in steps so far
    Counts atStart;               // at the end of the first frame
    Counts atEnd;                 // when the close alarm went off
};

Counts countsNow(const Run &r) {
    return Counts{clockSeconds(), r.system->stepCount, r.frames, r.stepSeconds};
}

// Reachable until exit, for LeakSanitizer: the sensors and the grid are
// never freed, like start-up's own timer.
Run run;

// The straightforward version's warm-up: the scene updates and caching it
// had before they were tuned, and the reference step.
void onStraightforwardWarmUp(void *data, ParticleSystem &system) {
    Run &r = *static_cast<Run *>(data);
    r.system = &system;
    useStraightforwardScene(system);
    straightforwardWarmUp(system, *r.grid);
}

// The step timer's callback in both modes, timed.
void onStepTimer(void *data, SoSensor *sensor) {
    Run &r = *static_cast<Run *>(data);
    const double start = clockSeconds();
    if (r.straightforward) {
        straightforwardStep(*r.system, *r.grid);
        ++r.system->stepCount;
    } else {
        onTimer(r.system, sensor);
    }
    r.stepSeconds += clockSeconds() - start;
}

void onCloseAlarm(void *data, SoSensor *) {
    Run &r = *static_cast<Run *>(data);
    r.atEnd = countsNow(r);
    toolkit::close(r.mainWindow);
}

// Runs from the delay queue, so after the first frame has been drawn.
void onFirstFrameDone(void *data, SoSensor *) {
    Run &r = *static_cast<Run *>(data);
    r.atStart = countsNow(r);
    r.closeAlarm = new SoAlarmSensor(onCloseAlarm, &r);
    r.closeAlarm->setTimeFromNow(SbTime(r.seconds));
    r.closeAlarm->schedule();
}

// Before every frame's traversal: counts it. Reads the scene, changes nothing.
void onFrame(void *data, SoGLRenderAction *) {
    Run &r = *static_cast<Run *>(data);
    if (r.frames++ == 0) r.firstFrameDone->schedule();
}

void onViewerShown(void *data, toolkit::Window *mainWindow, toolkit::Viewer *viewer,
                   ParticleSystem &system) {
    Run &r = *static_cast<Run *>(data);
    r.system = &system;
    r.mainWindow = mainWindow;
    r.firstFrameDone = new SoOneShotSensor(onFirstFrameDone, &r);
    SoGLRenderAction *action = toolkit::glRenderAction(viewer);
    action->addPreRenderCallback(onFrame, &r);
    // The straightforward version draws the particles through Coin's own
    // sorted pass: the program's in-place pass is taken off the action.
    if (r.straightforward) action->setAbortCallback(nullptr, nullptr);
}

[[noreturn]] void usage() {
    std::fputs(kUsage, stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char **argv) {
    run.processStart = processStartSeconds();
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--straightforward") == 0) {
        run.straightforward = true;
        first = 2;
    }
    long generators = 0, particles = 0;
    if (argc - first != 3 || !readInteger(argv[first], 1, kMaxGenerators, generators) ||
        !readInteger(argv[first + 1], kMinParticles, std::numeric_limits<int32_t>::max(), particles) ||
        !readSeconds(argv[first + 2], run.seconds))
        usage();

    if (run.straightforward) {
        run.grid = new (std::nothrow) SpatialHashGrid(kGridCellSize);
        if (run.grid == nullptr) {
            std::fprintf(stderr, "quendar-live-bench: not enough memory for the reference grid\n");
            return 1;
        }
    }

    ProgramHooks hooks{};
    hooks.data = &run;
    hooks.viewerShown = onViewerShown;
    hooks.onTimer = onStepTimer;
    if (run.straightforward) hooks.warmUp = onStraightforwardWarmUp;
    // The program's own command line: its path, then the two counts.
    char *programArgs[] = {argv[0], argv[first], argv[first + 1], nullptr};
    int programArgc = 3;
    const int status = runProgram(programArgc, programArgs, &hooks);
    if (status != 0) return status;
    if (run.atStart.time < 0.0 || run.atEnd.time <= run.atStart.time) {
        std::fprintf(stderr, "quendar-live-bench: the window was closed before the run ended\n");
        return 1;
    }

    const double elapsed = run.atEnd.time - run.atStart.time;
    const double startup = run.processStart >= 0.0 ? run.atStart.time - run.processStart : -1.0;
    const uint64_t steps = run.atEnd.steps - run.atStart.steps;
    const uint64_t frames = run.atEnd.frames - run.atStart.frames;
    const double stepping = run.atEnd.stepSeconds - run.atStart.stepSeconds;
    std::printf("steps_per_second=%.2f frames_per_second=%.2f startup_seconds=%.3f step_ms=%.2f "
                "frame_ms=%.2f\n",
                static_cast<double>(steps) / elapsed, static_cast<double>(frames) / elapsed, startup,
                steps > 0 ? 1e3 * stepping / static_cast<double>(steps) : 0.0,
                frames > 0 ? 1e3 * (elapsed - stepping) / static_cast<double>(frames) : 0.0);
    return 0;
}
