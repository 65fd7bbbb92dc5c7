/*
 * Estimates whether a fire fits in memory before anything large is allocated. availableBytes reads
 * what the machine can still give, with one version for Windows and one for other systems.
 * fireMemoryBytes adds the particle records to a fixed node cost per particle. The caller compares
 * the two numbers. Both versions of availableBytes return SIZE_MAX when nothing can be read, so a
 * machine whose memory cannot be read never refuses a fire.
 */
#include "startup/MemoryCheck.h"

#include "sim/ParticleSystem.h"
#include "startup/Constants.h"

#include <cstdio>
#include <limits>

#if defined(_WIN32)

#include <windows.h>

std::size_t availableBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // A failed query gives SIZE_MAX, which no fire size can exceed.
    if (!GlobalMemoryStatusEx(&status)) return std::numeric_limits<std::size_t>::max();
    // Physical memory that can be had without paging (what MemAvailable
    // counts on Linux), and no more than the address space left.
    const unsigned long long bytes = status.ullAvailPhys < status.ullAvailVirtual ? status.ullAvailPhys
                                                                                  : status.ullAvailVirtual;
    return static_cast<std::size_t>(bytes);   // 64-bit Windows: the same width
}

#else

#include <unistd.h>

std::size_t availableBytes() {
    // SIZE_MAX also marks "not found": it stays when the file is missing or has no MemAvailable
    // line, and that sends control to the sysconf fallback.
    std::size_t available = std::numeric_limits<std::size_t>::max();
    if (std::FILE *meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        while (std::fgets(line, sizeof line, meminfo) != nullptr) {
            // sscanf matches only the line that starts with the MemAvailable label and returns 0
            // on every other line. For example, "MemAvailable: 2048 kB" gives 2097152 bytes.
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                available = static_cast<std::size_t>(kib) * 1024u;
                break;
            }
        }
        std::fclose(meminfo);
    }
    if (available == std::numeric_limits<std::size_t>::max()) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        // If either sysconf call gives zero or less, the result stays SIZE_MAX.
        if (pages > 0 && pageSize > 0)
            available = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    }
    return available;
}

#endif

std::size_t fireMemoryBytes(int32_t numParticles) {
    const std::size_t records = particleArrayBytes(numParticles);
    // A 0 from particleArrayBytes already means overflow, so it is passed on unchanged.
    if (records == 0) return 0;
    const std::size_t count = static_cast<std::size_t>(numParticles);
    // Tests records + count * kNodeBytesPerParticle <= SIZE_MAX by dividing first, so neither the
    // product nor the sum can wrap.
    if (count > (std::numeric_limits<std::size_t>::max() - records) / kNodeBytesPerParticle) return 0;
    return records + count * kNodeBytesPerParticle;
}
