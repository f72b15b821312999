/*
 * Asks the processor once per process which instruction sets it runs and keeps each answer in a
 * function-local static. The AVX-512 answer also requires the AVX2 one, so the wider level implies
 * the narrower.
 */
#include "platform/cpu_features.h"

bool ProcessorRunsAvx2() {
#if defined(VELKORN_AVX2_KERNELS)
    static const bool runs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("popcnt");
    }();
    return runs;
#else
    return false;
#endif
}

bool ProcessorRunsAvx512() {
#if defined(VELKORN_AVX2_KERNELS)
    static const bool runs = [] {
        __builtin_cpu_init();
        return ProcessorRunsAvx2() && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2");
    }();
    return runs;
#else
    return false;
#endif
}
