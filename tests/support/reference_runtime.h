#pragma once
// Whether the C runtime's pow, sin and cos are the ones the pinned output
// was made with: glibc on x86-64, on a processor with FMA and AVX2, where
// glibc picks its FMA variants (elsewhere their last bits differ: pow's on
// 808,719 floats in (0, 7], sin's and cos's on 103 emission angles). The
// portable functions must give those functions' bits; tests compare them
// only here, and pin digests everywhere.

#if defined(__GLIBC__) && defined(__x86_64__)
inline bool runtimeIsTheReference() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
}
#else
inline bool runtimeIsTheReference() { return false; }
#endif
