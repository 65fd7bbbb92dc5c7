#pragma once
// Sine and cosine in plain IEEE double operations (no library call, no long
// double, no contraction by the compiler), so that the result does not
// depend on the C runtime or the processor. The code needs GCC or Clang
// (unsigned __int128, __builtin_clzll, and sim/RoundingError.h's
// always_inline): GCC on x86-64 and arm64 Linux, mingw-w64's GCC for
// Windows, Clang for the fuzz build; MSVC does not build it.
//
// What it is: not a port of a library's code but a sine and cosine of our
// own, rounded to the nearest double (nearestSin, nearestCos), by textbook
// methods (Ziv's two phases, Cody and Waite's and Payne and Hanek's
// reductions, double-double arithmetic; sim/PortableTrig.cpp derives the
// error bounds), plus glibc's results, from a table, on the angles emission
// draws with the usual spread of 2.5 (32768 polar angles, 32768 azimuths)
// where glibc's differ. What that leaves out: on any other angle the result
// is the nearest double, which glibc on x86-64 with FMA, the runtime whose
// bits the simulation keeps, may miss. A change to the spread or to
// emission's angles needs the table made again (tools/make_trig_table.cpp).
// The guarantee the simulation's bytes rest on is the test over every
// emission angle, PortableTrig.EveryEmissionAngleGivesGlibcsBits
// (tests/exact/portable_trig_test.cpp): against the C runtime where it is
// that glibc, and against a pinned digest everywhere.

// sin x and cos x for every double x: nearestSin and nearestCos, except on
// the emission angles where glibc's result is not the nearest double, which
// take glibc's result from a table (sim/PortableTrigTable.h).
double portableSin(double x);
double portableCos(double x);

namespace portable_trig {
// sin x and cos x rounded to the nearest double: the correctly rounded result
// unless the exact value lies within 2^-29.8 ulp of a halfway point between
// two doubles (sim/PortableTrig.cpp says why; tools/check-trig-table.sh
// compares them with MPFR). Infinities and NaNs give a NaN.
double nearestSin(double x);
double nearestCos(double x);

// The two phases of nearestSin and nearestCos apart, so that their error
// bounds can be checked against MPFR (tools/make_trig_table.cpp check).
// hi + lo is the value before its one rounding, hi what it rounds to.
struct Unrounded {
    double hi, lo;
    double bound;   // quick phase: a bound on |hi + lo - exact value|; careful phase: 0
};
// The quick phase; requires 2^-27 <= |x| < 202.5/32.
Unrounded quickSin(double x);
Unrounded quickCos(double x);
// The careful phase, within 2^-82.8 |hi| of the exact value; requires a
// finite x with |x| >= 2^-27.
Unrounded carefulSin(double x);
Unrounded carefulCos(double x);
}  // namespace portable_trig
