// Throughput of the one-cycle phasor filter over one channel of 100,000 samples.
//
// Counters: ns_per_position is the time per output phasor; MAC_per_ns counts the real
// multiply-adds of both sums (2 N per position) per nanosecond.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "signal/phasor_filter.h"

namespace {

constexpr int kSamples = 100000;

// A faulted-looking channel: 50 Hz load current, a larger fault current with decaying DC
// offset from the middle on, and a little harmonic content.
std::vector<float> Channel(int rate) {
    std::vector<float> x(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 2.0 * std::cos(2.0 * M_PI * 50.0 * t) + 0.1 * std::cos(2.0 * M_PI * 250.0 * t);
        if (i >= kSamples / 2) {
            const double tf = t - static_cast<double>(kSamples / 2) / rate;
            v += 20.0 * std::cos(2.0 * M_PI * 50.0 * tf - 1.2) + 15.0 * std::exp(-tf / 0.05);
        }
        x[i] = static_cast<float>(v);
    }
    return x;
}

// Times the loop itself so that the counters are plain figures (ns, MAC/ns) rather than rates.
template <typename Run>
double NanosecondsPerCall(benchmark::State& state, Run run) {
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) run();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - begin).count() /
           static_cast<double>(state.iterations());
}

void BM_PhasorFilter(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const velkorn::signal::LineCycle cycle =
        velkorn::signal::CycleOf(rate, velkorn::signal::kNominalFrequency);
    const int n = cycle.samples;
    const std::vector<float> x = Channel(rate);
    std::vector<float> re(kSamples), im(kSamples);
    const double ns = NanosecondsPerCall(state, [&] {
        velkorn::signal::PhasorFilter(x.data(), kSamples, cycle, re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
        benchmark::ClobberMemory();
    });
    const double positions = kSamples - n;
    state.SetLabel("N=" + std::to_string(n));
    state.counters["ns_per_position"] = ns / positions;
    state.counters["MAC_per_ns"] = 2.0 * n * positions / ns;
}
BENCHMARK(BM_PhasorFilter)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
