#pragma once
// The clock the system keeps process start times on, for the live bench's
// start-up time: the time since boot on Linux (/proc/self/stat), UTC
// FILETIME on Windows (GetProcessTimes).

// Seconds now, on that clock.
double clockSeconds();

// When this process started, on that clock, or a negative value when it
// cannot be read.
double processStartSeconds();
