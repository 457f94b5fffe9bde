#pragma once

// Shared set-up of the vector benchmarks.

#include "vector/QNTCPUDetect.h"
#include "vector/QNTSIMDChoice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace corvane_bench
{
/** A fresh object of the implementation that processor level and FMA3 select (5 SSE4.1, 7 AVX, 7 with
    FMA3 AVX+FMA, 8 with FMA3 AVX2+FMA), or null after marking the run skipped when this processor
    cannot run it.
*/
inline std::unique_ptr<QNTSIMD> implementationOrSkip (benchmark::State& state, int level, bool fma = false)
{
    if (QNTCPUDetect::instrset_detect() < level || (fma && !QNTCPUDetect::hasFMA3()))
    {
        state.SkipWithError ("implementation not available on this processor");
        return nullptr;
    }
    return std::unique_ptr<QNTSIMD> (GetSIMDFor (level, fma));
}
} // namespace corvane_bench
