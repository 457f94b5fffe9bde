// Cascades over 512-sample blocks, float and double, on each implementation the processor can
// run, through the kernel as the limiter engine calls it. The limiter's cascades are short (one or
// two sections); four is the long-standing reference; nine also crosses the kernel's stage groups.

#include "VectorBenchSupport.h"

#include "vector/QNTSIMDChoice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr unsigned int blockSize = 512;

template <typename T> void cascade (benchmark::State& state)
{
    const int level = static_cast<int> (state.range (0));
    const auto numStages = static_cast<unsigned int> (state.range (1));
    const auto simd = corvane_bench::implementationOrSkip (state, level);
    if (simd == nullptr)
        return;

    // Gentle low-pass sections (b0, b1, b2, a0, a1, a2), already normalised.
    std::vector<T> coefficients;
    for (unsigned int k = 0; k < numStages; ++k)
        for (double c : {0.02008, 0.04017, 0.02008, 1.0, -1.56102, 0.64135})
            coefficients.push_back (static_cast<T> (c));
    std::vector<T> delays (2 * numStages, T (0));
    std::vector<T> samples (blockSize);
    for (unsigned int i = 0; i < blockSize; ++i)
        samples[i] = static_cast<T> ((i * 37u) % 101u) / T (101) - T (0.5);

    for (auto _ : state)
    {
        simd->vBiquadProcess (samples.data(), blockSize, coefficients.data(), delays.data(), numStages);
        benchmark::DoNotOptimize (samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (static_cast<int64_t> (state.iterations()) * blockSize);
    state.counters["sectionSamples/s"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * blockSize * numStages, benchmark::Counter::kIsRate);
}
} // namespace

// The arguments are the processor level that selects the implementation (5 SSE4.1, 7 AVX) and
// the number of sections.
BENCHMARK_TEMPLATE (cascade, float)->ArgsProduct ({{5, 7}, {1, 2, 4, 9}});
BENCHMARK_TEMPLATE (cascade, double)->ArgsProduct ({{5, 7}, {1, 2, 4, 9}});
