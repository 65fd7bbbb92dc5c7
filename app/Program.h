#pragma once
// quendar from start-up to shutdown in one function: the program's main and
// the live bench both run it, so the bench measures the very code users run.

#include "app/Toolkit.h"

#include <Inventor/sensors/SoSensor.h>

struct ParticleSystem;

// What a caller other than main puts in place of, or beside, the program's
// own steps. Every member may be null (false): the program's own step then.
struct ProgramHooks {
    void *data;   // handed to every hook; not owned

    // Runs in place of the warm-up and of the once-a-step notification of
    // the scene that follows it.
    void (*warmUp)(void *data, ParticleSystem &system);

    // The step timer's callback, given data, in place of onTimer
    // given the particle system.
    SoSensorCB *onTimer;

    // Once the viewer exists and is shown; no frame is drawn yet.
    void (*viewerShown)(void *data, toolkit::Window *mainWindow, toolkit::Viewer *viewer,
                        ParticleSystem &system);
};

// argc and argv as main received them; hooks null for the program itself.
// Returns the exit status: 0 after the main window was closed or the user
// cancelled the start-up in its progress window, 1 when the particles do not
// fit in memory. Ends the process itself with status 1 without a display (or
// when it is lost while the progress window is open), with status 0 after the
// usage text asked for with --help or -h or the version asked for with
// --version, and with status 2 after the usage text for any other command line
// it cannot use.
int runProgram(int argc, char **argv, const ProgramHooks *hooks);
