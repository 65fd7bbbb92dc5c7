#include "bench/ProcessClock.h"

#if defined(_WIN32)

#include <windows.h>

namespace {

// Seconds on the clock Windows keeps process creation times on (UTC, in
// 100 ns units since 1601).
double fileTimeSeconds(const FILETIME &time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) * 1e-7;
}

}  // namespace

double clockSeconds() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return fileTimeSeconds(now);
}

double processStartSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1.0;
    return fileTimeSeconds(created);
}

#else

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Seconds since the machine booted.
double clockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Field 22 of /proc/self/stat, in clock ticks.
double processStartSeconds() {
    std::FILE *file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr) return -1.0;
    char text[1024];
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The command name, field 2, is in parentheses and may hold spaces:
    // count the fields after its closing parenthesis, the state being field 3.
    const char *field = std::strrchr(text, ')');
    if (field == nullptr) return -1.0;
    ++field;
    for (int number = 3; number <= 22; ++number) {
        while (*field == ' ') ++field;
        if (number == 22) break;
        while (*field != ' ' && *field != '\0') ++field;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long ticks = std::strtoull(field, &end, 10);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (end == field || errno != 0 || ticksPerSecond <= 0) return -1.0;
    return static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
}

#endif

