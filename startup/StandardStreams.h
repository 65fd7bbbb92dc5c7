#pragma once
// Standard output and standard error as plain bytes on every system: a line
// ends in LF alone, as on Linux. Windows' C library would write CR LF in
// text mode, and quendar-sim's output must be the same bytes everywhere
// (the SHA-256 table in tests/exact).

// Before anything is written to either stream.
void useBinaryStandardStreams();
