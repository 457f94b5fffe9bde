// The limiter engine on 48 kHz stereo in 512-frame blocks. Reports ns per frame and how many times
// faster than real time one core runs it; the goal for the default chain is at least 300x.

#include "dsp/QNTAudioBuffer.h"
#include "product/QNT0007DSP.h"
#include "product/QNT0007Parameters.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr unsigned blockSize = 512;

void runLimiter (benchmark::State& state, float colour)
{
    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = static_cast<int> (blockSize);
    config.sampleRate = sampleRate;
    config.numInputChannels = 2;
    config.numOutputChannels = 2;
    config.inputLayout = config.outputLayout = 1;
    config.inputChannelTypes = { 0, 0 };

    QNT0007DSP dsp (config, 0);
    dsp.reset();
    dsp.setParameter (QNT0007Parameters::color, true, colour);
    dsp.setParameter (QNT0007Parameters::threshold, true, -6.0f);

    // Programme-like material that keeps the gain computer busy: a tone with a beat and noise.
    QNTAudioBuffer<float> in (2), out (2);
    in.setSize (blockSize);
    out.setSize (blockSize);
    unsigned seed = 1;
    unsigned long t = 0;

    const auto refill = [&]
    {
        for (unsigned i = 0; i < blockSize; ++i, ++t)
        {
            seed = seed * 1664525u + 1013904223u;
            const double noise = static_cast<double> (seed >> 8) / 16777216.0 - 0.5;
            const double beat = (t % 24000) < 2400 ? 1.0 : 0.3;
            const double x = beat * std::sin (0.05 * static_cast<double> (t)) + 0.2 * noise;
            in.getWritePointer (0)[i] = static_cast<float> (x);
            in.getWritePointer (1)[i] = static_cast<float> (0.8 * x);
        }
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        refill();
        state.ResumeTiming();

        dsp.beginBlock();
        dsp.process (&in, &out, nullptr, blockSize, false);
        dsp.endBlock();
        benchmark::DoNotOptimize (out.getWritePointer (0)[0]);
    }

    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void LimiterDefault (benchmark::State& state)
{
    runLimiter (state, 100.0f);
}

void LimiterColourOff (benchmark::State& state)
{
    runLimiter (state, 0.0f);
}
} // namespace

BENCHMARK (LimiterDefault)->Unit (benchmark::kMicrosecond);
BENCHMARK (LimiterColourOff)->Unit (benchmark::kMicrosecond);
