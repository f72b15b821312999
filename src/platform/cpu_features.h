// What the processor offers beyond the build's baseline, for the kernels that choose their
// instructions at run time.
#pragma once

// The shared template of a kernel is inlined into each level's entry, so that it is compiled
// for that entry's instructions.
#if defined(__GNUC__) || defined(__clang__)
#define VELKORN_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define VELKORN_ALWAYS_INLINE inline
#endif

// Kernels for AVX2 and AVX-512 are built for x86-64 with GCC or Clang (each such function
// carries its own target attribute and runs only at a kernel level the processor runs, see
// platform/kernel_level.h); not for Windows, where GCC does not align the stack for spilled 32-
// and 64-byte registers. The 32-bit build keeps its SSE2 kernels.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define VELKORN_AVX2_KERNELS 1
#define VELKORN_AVX2_TARGET __attribute__((target("avx2,bmi,popcnt")))
#define VELKORN_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi2,avx2,bmi,popcnt")))
// The intrinsics of those kernels. GCC 12 takes the AVX-512 intrinsics' deliberately undefined
// pass-through operands for uninitialised values; the warning is about the header's own code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
#endif

// Whether this processor runs AVX2 with the bit-counting instructions (BMI1, POPCNT) that
// come with it; false in a build without AVX2 kernels.
bool ProcessorRunsAvx2();
// Whether it also runs AVX-512 with byte and word operations and byte compression (BW, VBMI2),
// and the operating system keeps its registers.
bool ProcessorRunsAvx512();
