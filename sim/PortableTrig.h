#pragma once
// Sine and cosine in plain IEEE double operations (no library call, no long
// double, no contraction by the compiler), so that every compiler and C
// runtime gives the same bits. On every angle emission draws with the usual
// spread of 2.5 (32768 polar angles, 32768 azimuths) they are the bits
// glibc's sin and cos give on x86-64 processors with FMA; a test compares
// them there.

// sin x and cos x for every double x: nearestSin and nearestCos, except on
// the emission angles where glibc's result is not the nearest double, which
// take glibc's result from a table (sim/PortableTrigTable.h).
double portableSin(double x);
double portableCos(double x);

namespace portable_trig {
// sin x and cos x rounded to the nearest double: the correctly rounded result
// unless the exact value lies within about 2^-32 ulp of a halfway point
// (sim/PortableTrig.cpp says why; tools/make_trig_table.cpp compares them
// with MPFR). Infinities and NaNs give a NaN.
double nearestSin(double x);
double nearestCos(double x);
}  // namespace portable_trig
