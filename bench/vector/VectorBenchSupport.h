#pragma once

// Shared set-up of the vector benchmarks.

#include "vector/QNTCPUDetect.h"
#include "vector/QNTSIMDChoice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace corvane_bench
{
/** A fresh object of the implementation that processor level selects (5 SSE4.1, 7 AVX), or null
    after marking the run skipped when this processor cannot run it.
*/
inline std::unique_ptr<QNTSIMD> implementationOrSkip (benchmark::State& state, int level)
{
    if (QNTCPUDetect::instrset_detect() < level)
    {
        state.SkipWithError ("implementation not available on this processor");
        return nullptr;
    }
    return std::unique_ptr<QNTSIMD> (GetSIMDFor (level, false));
}
} // namespace corvane_bench
