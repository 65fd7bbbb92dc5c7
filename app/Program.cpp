#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/Constants.h"
#include "app/Keyboard.h"
#include "app/ParticlePass.h"
#include "app/StartupProgress.h"
#include "app/Viewer.h"
#include "sim/ParticleSystem.h"
#include "sim/Step.h"
#include "startup/StandardStreams.h"
#include "startup/Startup.h"

#include <Inventor/SbTime.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <cstdio>

namespace {

// What start-up creates and never frees lives until the process ends; held
// here so that it stays reachable on every way out, the early exits included.
Fire fire{};                          // root's reference is dropped at shutdown; the rest is never freed
SoTimerSensor *stepTimer = nullptr;   // owned; scheduled once, never unscheduled
ParticlePass particlePass{};          // used by the viewer's render action while it draws

}  // namespace

int runProgram(int argc, char **argv, const ProgramHooks *hooks) {
    const ProgramHooks none{};
    if (hooks == nullptr) hooks = &none;

    // Initialise.
    // 0. Lines end in LF on every system. A request for help or the version
    //    needs no window: answered before the toolkit starts, so that it
    //    works without a display too. Step 3 answers it when the toolkit's
    //    own options came first.
    useBinaryStandardStreams();
    const CommandLine early = readCommandLine(argc, argv);
    if (early.help) exitWithHelp();
    if (early.version) exitWithVersion();

    // 1. The toolkit first: it takes its own options (-display ...) out of
    //    argc and argv before the command line is looked at.
    //    A launcher may pass no arguments at all, not even the path.
    toolkit::Window *mainWindow = toolkit::init(argc, argv, argc > 0 ? argv[0] : "quendar");

    // 2. The scene root, referenced once until shutdown, with its shape hints.
    fire.root = createRoot();

    // 3. The command line; then the particle system, the generators, the
    //    particle scene, every particle emitted with its nodes, and the
    //    warm-up: the particles become active ten at a time, one step each.
    //    A long warm-up shows its progress, and the user may cancel it: the
    //    program then ends as when its window is closed. The warm-up comes
    //    from the user's cache when an earlier start kept it.
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.help) exitWithHelp();
    if (commandLine.version) exitWithVersion();
    if (commandLine.usage) exitWithUsage();
    WarmUpHook warmUpHook{hooks->data, hooks->warmUp};
    StartupProgress progress = newStartupProgress(commandLine.numParticles);
    const WarmUpObserver progressObserver{&progress, onStartupPass};
    const FireStatus status = startFire(fire, commandLine.numGenerators, commandLine.numParticles,
                                        FireStage::warmedUp, hooks->warmUp != nullptr ? &warmUpHook : nullptr,
                                        &progressObserver, "quendar");
    endStartupProgress(progress, status == FireStatus::started);
    if (status == FireStatus::cancelled) {   // no viewer yet: step 9 is root alone
        fire.root->unref();
        fire.root = nullptr;
        return 0;
    }
    if (status == FireStatus::noMemory) {
        std::fprintf(stderr, "quendar: not enough memory for %d particles\n", commandLine.numParticles);
        return 1;
    }
    if (status == FireStatus::badGeneratorCount) exitWithUsage();

    // 4. Keyboard steering of the origin generator, first child of root.
    createEventCallback(fire.root, fire.steered);

    // 5. The step timer; it first fires from the event loop. Never freed.
    if (hooks->onTimer != nullptr)
        stepTimer = new SoTimerSensor(hooks->onTimer, hooks->data);
    else
        stepTimer = new SoTimerSensor(onTimer, fire.system);
    stepTimer->setInterval(SbTime(kStepInterval));
    stepTimer->schedule();

    // 6. The viewer, shown, with its frame rate; it draws the translucent
    //    particles in one pass.
    toolkit::Viewer *viewer = createFireViewer(mainWindow, fire.root);   // destroyed at shutdown
    startParticlePass(particlePass, viewer, fire.root, fire.particleScene.particleGroup);
    if (hooks->viewerShown != nullptr) hooks->viewerShown(hooks->data, mainWindow, viewer, *fire.system);

    // 7. The main window.
    toolkit::show(mainWindow);

    // Loop.
    // 8. Until the main window is closed.
    toolkit::mainLoop();

    // Shut down.
    // 9. The viewer, then the scene.
    toolkit::destroyViewer(viewer);
    fire.root->unref();
    fire.root = nullptr;
    return 0;
}
