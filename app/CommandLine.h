#pragma once
// The program's command line: no arguments, num_of_generators then
// num_of_particles, or a request for help or for the version. Plain reading
// with no toolkit in it, so that a fuzz target can link this file pair alone.

#include <cstdint>

// Reads a number the way atoi does: leading white space (space, \t, \n, \v,
// \f, \r, whatever the locale), one optional sign, then decimal digits up to
// the first other character; 0 when no digit comes. A value beyond int32
// saturates at INT32_MAX or INT32_MIN instead of overflowing. text may be null
// (reads as 0).
int32_t readNumber(const char *text);

struct CommandLine {
    // True when the one argument is --help or -h: the usage text answers it,
    // and asking is no error.
    bool help;
    // True when the one argument is --version: answered with the version.
    bool version;
    // True when the command line is no request and the argument count is
    // neither 1 nor 3, or num_of_particles is below 300: the usage text
    // answers it as an error.
    bool usage;
    // As read; checked against 1 .. 3 only once the particle system exists.
    int32_t numGenerators;
    int32_t numParticles;
};

// argc counts the program's path; argv holds argc entries.
CommandLine readCommandLine(int argc, const char *const *argv);

// The two usage strings, the second without a line break.
extern const char kUsageLine1[];
extern const char kUsageLine2[];

// Writes the usage strings to standard output and ends the process with
// status 2, the conventional status of a command-line error.
[[noreturn]] void exitWithUsage();

// Writes the usage strings to standard output and ends the process with
// status 0: the user asked for them.
[[noreturn]] void exitWithHelp();

// Writes "quendar <version>" and a line break to standard output and ends the
// process with status 0.
[[noreturn]] void exitWithVersion();
