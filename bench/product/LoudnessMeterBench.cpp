// The limiter's loudness meter fed stereo blocks of 512 frames at 48 kHz (K-weighting, hop mean
// squares, gating and range), at the vector class the chooser picks and at the SSE4.1 class, where
// the weighting runs its baseline form. Reported as time per stereo frame.

#include "product/metering/QNTLoudnessMeter.h"
#include "vector/QNTSIMDChoice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr unsigned blockSize = 512;
constexpr double rate = 48000.0;

/** Arg: 0 for the chooser's class, 5 for the SSE4.1 class. */
void LoudnessMeterStereo (benchmark::State& state)
{
    const auto level = static_cast<int> (state.range (0));

    if (level != 0 && !vQNT_vSSETestInit (level, false))
    {
        state.SkipWithError ("the processor lacks the level");
        return;
    }

    // Noise over a few seconds' worth of blocks, made beforehand, so that the gates and the range
    // see varied values and the timed loop only feeds the meter.
    std::mt19937 generator (7);
    std::uniform_real_distribution<double> value (-0.5, 0.5);
    std::vector<QNTAudioBuffer<double>> blocks (64, QNTAudioBuffer<double> (2));
    unsigned t = 0;

    for (auto& block : blocks)
    {
        block.setSize (blockSize);

        for (unsigned i = 0; i < blockSize; ++i, ++t)
            for (unsigned c = 0; c < 2; ++c)
                block.getWritePointer (c)[i] = value (generator) * (1.0 + std::sin (t * 1.0e-4));
    }

    QNTLoudnessMeter meter (2, rate, blockSize);
    size_t next = 0;

    for (auto _ : state)
    {
        meter.process (blocks[next], blockSize);
        next = (next + 1) % blocks.size();
        benchmark::ClobberMemory();
    }

    vQNT_wrapperReset();
    state.counters["ns/frame"] = benchmark::Counter (double (blockSize) * double (state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (LoudnessMeterStereo)->Arg (0)->Arg (5);
