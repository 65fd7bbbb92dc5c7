#pragma once
// The progress window's dialog template and its controls, as the programs'
// resources (dist/windows/program.rc.in) and ProgressWindow.cpp name them.
// Read by the resource compiler too: #defines alone.

#define QUENDAR_PROGRESS_DIALOG 100
#define QUENDAR_PROGRESS_TEXT 101
#define QUENDAR_PROGRESS_BAR 102
