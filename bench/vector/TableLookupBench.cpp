// The limiter's waveshaper: the double table lookup over 512 values in place, with the
// 2047-entry table, on each implementation the processor can run.

#include "VectorBenchSupport.h"

#include "vector/QNTSIMDChoice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr unsigned int blockSize = 512;
constexpr unsigned int tableSize = 2047;

void shaper (benchmark::State& state)
{
    const int level = static_cast<int> (state.range (0));
    const auto simd = corvane_bench::implementationOrSkip (state, level);
    if (simd == nullptr)
        return;

    std::vector<double> table (tableSize);
    for (unsigned int k = 0; k < tableSize; ++k)
        table[k] = std::tanh ((static_cast<double> (k) - 1023.0) / 255.75);
    std::vector<double> input (blockSize), block (blockSize);
    for (unsigned int i = 0; i < blockSize; ++i)
        input[i] = 9.0 * static_cast<double> ((i * 37u) % 101u) / 101.0 - 4.5;

    for (auto _ : state)
    {
        state.PauseTiming();
        block = input;
        state.ResumeTiming();
        simd->vTabi (block.data(), 255.75, 1023.0, table.data(), tableSize, block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (static_cast<int64_t> (state.iterations()) * blockSize);
}
} // namespace

// The argument is the processor level that selects the implementation: 5 SSE4.1, 7 AVX.
BENCHMARK (shaper)->Arg (5)->Arg (7);
