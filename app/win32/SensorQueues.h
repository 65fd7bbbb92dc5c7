#pragma once
// Coin's sensor queues run from the Win32 message loop, on the GUI thread:
// the timer queue once its first sensor is due, the delay queue each time
// the loop has handled the messages waiting (Coin's idle time).

#include <windows.h>

// Runs the timer sensors that are due, then the delay queue.
void processSensorQueues();

// Whether a timer sensor is due now: the loop stops reading messages and
// runs the queues, so that a stream of messages cannot hold the step back.
bool timerSensorDue();

// How long the loop may wait for a message before a sensor is due,
// milliseconds: 0 when delay sensors wait, INFINITE when no sensor does.
DWORD sensorWaitMilliseconds();

// Modal loops (a popup menu open, the window being moved or sized) read
// messages without the program's loop: while one runs on window, a Win32
// timer keeps the queues running. Every window procedure of the binding
// passes its messages through this first; it handles WM_TIMER of its own
// timer and lets every message go on.
void keepSensorsRunningInModalLoops(HWND window, UINT message, WPARAM wParam);
