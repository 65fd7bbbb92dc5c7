/*
 * Switches stdout and stderr to binary mode on Windows so lines end in LF alone. Elsewhere does
 * nothing.
 */
#include "startup/StandardStreams.h"

#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>

#include <cstdio>

void useBinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

#else

void useBinaryStandardStreams() {}   // bytes already

#endif
