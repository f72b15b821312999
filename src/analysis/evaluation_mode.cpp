/*
 * Keeps the evaluation choice in one atomic flag with a build-time default.
 */
#include "analysis/evaluation_mode.h"

#include <atomic>

namespace velkorn::analysis {
namespace {

#if defined(VELKORN_WHOLE_SERIES_EVALUATION)
std::atomic<bool> wholeSeries{true};
#else
std::atomic<bool> wholeSeries{false};
#endif

}  // namespace

// Relaxed order is enough because the flag publishes no other data.
void UseWholeSeriesEvaluation(bool on) { wholeSeries.store(on, std::memory_order_relaxed); }

bool WholeSeriesEvaluation() { return wholeSeries.load(std::memory_order_relaxed); }

}  // namespace velkorn::analysis
