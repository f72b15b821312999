// The instruction-set level every kernel of the library runs at: chosen once per process (the
// widest this build has and this processor runs, or the one the VELKORN_KERNELS environment
// variable asks for), forcible by tests. Each folder that has kernels keeps a table of them, one
// entry per level (see KernelTable); they all look up the one level held here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The levels, each running the instructions of those before it: integer and scalar code only,
// SSE2 (the x86-64 baseline and the 32-bit Windows build's), AVX2 with BMI1 and POPCNT, AVX-512
// with BW and VBMI2.
enum class KernelLevel { Portable, Sse2, Avx2, Avx512 };
inline constexpr std::size_t kKernelLevels = 4;

// One folder's kernels at every level, indexed by the level. The entry of a level names, for
// each kernel, its form for that level, or the next narrower form where the level has none of
// its own (or this build lacks it).
template <class Kernels>
using KernelTable = std::array<Kernels, kKernelLevels>;

// The widest level this build has kernels for and this processor runs.
KernelLevel WidestKernelLevel();

// The level in force: until a test forces one, what VELKORN_KERNELS names (read once, at the
// first use) limited to WidestKernelLevel, or WidestKernelLevel when it is unset or names no level.
KernelLevel KernelLevelInForce();

// Forces a level for the whole process, limited to WidestKernelLevel; returns the level now in
// force. Kernels already handed out keep running (every level gives the same bits). For tests;
// not part of the library's interface.
KernelLevel UseKernelLevel(KernelLevel level);

// The level's name as VELKORN_KERNELS spells it: portable, sse2, avx2, avx512.
const char* KernelLevelName(KernelLevel level);
// The level of such a name (exactly as KernelLevelName spells it); false for any other text.
bool KernelLevelNamed(std::string_view name, KernelLevel& level);

// The entry of `table` for a level, limited to WidestKernelLevel (never a kernel the processor
// cannot run).
template <class Kernels>
const Kernels& KernelsAt(const KernelTable<Kernels>& table, KernelLevel level) {
    const KernelLevel widest = WidestKernelLevel();
    return table[static_cast<std::size_t>(level < widest ? level : widest)];
}

// The entry of `table` for the level in force.
template <class Kernels>
const Kernels& KernelsInForce(const KernelTable<Kernels>& table) {
    return table[static_cast<std::size_t>(KernelLevelInForce())];
}
