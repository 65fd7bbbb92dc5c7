/*
 * Turns the headless tool's command line into SimArguments. It accepts "--version" as the only
 * argument, or exactly three plain integers for G, N and STEPS.
 */
#include "programs/SimArguments.h"

#include "startup/Startup.h"

#include <cstring>
#include <limits>

const char kSimUsage[] =
    "usage: quendar-sim G N STEPS  (G generators 1..3, N particles >= 300, STEPS >= 0)\n";

namespace {

// Digits only, no sign or white space, value within int32.
bool readPlainInt(const char *text, int32_t &value) {
    if (text == nullptr || *text == '\0') return false;
    int64_t result = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        result = result * 10 + (*c - '0');
        // Checking after each digit keeps result at most INT32_MAX * 10 + 9, so int64 never
        // overflows. For example, "2147483648" fails at its last digit and "12a" fails at the 'a'.
        if (result > std::numeric_limits<int32_t>::max()) return false;
    }
    value = static_cast<int32_t>(result);
    return true;
}

}  // namespace

SimArguments parseSimArguments(int argc, const char *const *argv) {
    // Every early return leaves valid false.
    SimArguments args{false, false, 0, 0, 0};
    if (argv == nullptr) return args;
    if (argc == 2 && argv[1] != nullptr && std::strcmp(argv[1], "--version") == 0) {
        args.version = true;
        return args;
    }
    if (argc != 4) return args;
    if (!readPlainInt(argv[1], args.generators) || !readPlainInt(argv[2], args.particles) ||
        !readPlainInt(argv[3], args.steps))
        return args;
    // STEPS needs no test, since readPlainInt never yields a negative value.
    args.valid = acceptedGeneratorCount(args.generators) && args.particles >= kMinParticles;
    return args;
}
