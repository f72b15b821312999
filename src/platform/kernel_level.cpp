/*
 * Holds the one kernel level of the process in an atomic that is set up on first use. The
 * environment variable and UseKernelLevel both pass through Limited, so neither can raise the
 * level above what the processor runs.
 */
#include "platform/kernel_level.h"

#include <atomic>
#include <cstdlib>

#include "platform/cpu_features.h"

namespace {

// The order must match KernelLevel, as enum values index this array and positions are cast back to
// levels.
constexpr const char* kNames[kKernelLevels] = {"portable", "sse2", "avx2", "avx512"};

KernelLevel Widest() {
#if defined(VELKORN_AVX2_KERNELS)
    // The widest level is tested first, because an AVX-512 processor passes the AVX2 test too.
    if (ProcessorRunsAvx512()) return KernelLevel::Avx512;
    if (ProcessorRunsAvx2()) return KernelLevel::Avx2;
#endif
#if defined(__SSE2__)
    return KernelLevel::Sse2;
#else
    return KernelLevel::Portable;
#endif
}

KernelLevel Limited(KernelLevel level) {
    const KernelLevel widest = WidestKernelLevel();
    return level < widest ? level : widest;
}

KernelLevel FromEnvironment() {
    const char* asked = std::getenv("VELKORN_KERNELS");
    KernelLevel level = KernelLevel::Portable;
    // Asking for avx512 where avx2 is the widest gives avx2.
    if (asked && KernelLevelNamed(asked, level)) return Limited(level);
    return WidestKernelLevel();
}

std::atomic<KernelLevel>& InForce() {
    static std::atomic<KernelLevel> level{FromEnvironment()};
    return level;
}

}  // namespace

KernelLevel WidestKernelLevel() {
    static const KernelLevel widest = Widest();
    return widest;
}

// Relaxed order suffices because the atomic carries only the level itself.
KernelLevel KernelLevelInForce() { return InForce().load(std::memory_order_relaxed); }

KernelLevel UseKernelLevel(KernelLevel level) {
    const KernelLevel limited = Limited(level);
    InForce().store(limited, std::memory_order_relaxed);
    return limited;
}

const char* KernelLevelName(KernelLevel level) { return kNames[static_cast<std::size_t>(level)]; }

bool KernelLevelNamed(std::string_view name, KernelLevel& level) {
    for (std::size_t k = 0; k < kKernelLevels; ++k)
        if (name == kNames[k]) {
            level = static_cast<KernelLevel>(k);
            return true;
        }
    return false;
}
