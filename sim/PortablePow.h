#pragma once
// pow(d, 4.0) in plain IEEE double operations (no library call, no long
// double, no contraction by the compiler), so that every compiler and C
// runtime gives the same bits: the bits glibc's pow gives for every float d
// on x86-64 processors with FMA. glibc and this port run the same algorithm;
// a test compares the two over every float in (0, 7] where the runtime is
// glibc.

// d^4 for every float d: 0 for +-0, +inf for +-inf, a NaN for a NaN.
double portablePowFour(float d);

namespace portable_pow {
// How the port forms its fused multiply-adds: with the processor's
// instruction (x86-64 with FMA; every arm64) or by exact emulation. Each
// rounds a * b + c once, so both give the same bits; portablePowFour takes
// the instruction where the processor has it.
enum class Fusion { instruction, emulated };
// Whether the processor has the way (detected on each call).
bool fusionAvailable(Fusion fusion);
// portablePowFour(d) formed that way; requires fusionAvailable(fusion).
double powFour(float d, Fusion fusion);
}  // namespace portable_pow
