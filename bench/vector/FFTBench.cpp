// Real forward + inverse transform pairs (execute, then the inverse execute: the round trip the
// equaliser and the resampler run per block), float and double, at 256 to 16384 points.
// Reported time is per pair; the "ns per transform" counter halves it.

#include "vector/fft/vQNT_FFT.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
template <typename T> void realForwardInverse (benchmark::State& state)
{
    const auto n = static_cast<unsigned int> (state.range (0));
    vQNT_FFT::Fwd_RtoC<T> forward (n);
    vQNT_FFT::Inv_CtoR<T> inverse (n);
    std::mt19937 rng (1);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<T> signal (n), re (n / 2), im (n / 2);
    for (auto& x : signal)
        x = static_cast<T> (dist (rng));
    for (auto _ : state)
    {
        forward.execute (signal.data(), re.data(), im.data());
        inverse.execute (re.data(), im.data(), signal.data());
        benchmark::DoNotOptimize (signal.data());
        benchmark::ClobberMemory();
    }
    // Seconds per (2 iterations * 1e-9) = nanoseconds per transform.
    state.counters["ns per transform"] = benchmark::Counter (2.0e-9 * static_cast<double> (state.iterations()),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_TEMPLATE (realForwardInverse, float)->Arg (256)->Arg (1024)->Arg (4096)->Arg (16384);
BENCHMARK_TEMPLATE (realForwardInverse, double)->Arg (256)->Arg (1024)->Arg (4096)->Arg (16384);
