// A 64-tap FIR over 512 outputs, float and double, on each implementation the processor can run.

#include "VectorBenchSupport.h"

#include "vector/QNTSIMDChoice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr unsigned int numOutputs = 512;
constexpr unsigned int numTaps = 64;

template <typename T> void correlation (benchmark::State& state)
{
    const int level = static_cast<int> (state.range (0));
    const auto simd = corvane_bench::implementationOrSkip (state, level);
    if (simd == nullptr)
        return;

    std::vector<T> signal (numOutputs + numTaps), filter (numTaps), result (numOutputs);
    for (unsigned int i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<T> ((i * 37u) % 101u) / T (101) - T (0.5);
    for (unsigned int p = 0; p < numTaps; ++p)
        filter[p] = T (1) / static_cast<T> (p + 1);

    for (auto _ : state)
    {
        simd->vConv (signal.data(), 1, filter.data(), 1, result.data(), 1, numOutputs, numTaps);
        benchmark::DoNotOptimize (result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (static_cast<int64_t> (state.iterations()) * numOutputs * numTaps);
}
} // namespace

// The argument is the processor level that selects the implementation: 5 SSE4.1, 7 AVX.
BENCHMARK_TEMPLATE (correlation, float)->Arg (5)->Arg (7);
BENCHMARK_TEMPLATE (correlation, double)->Arg (5)->Arg (7);
