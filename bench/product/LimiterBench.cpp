// The limiter engine on 48 kHz stereo in 512-frame blocks, at default settings and with "Color" at
// 0. Reports ns per frame and how many times faster than real time one core runs it; the goal for
// the default chain is at least 300x.

#include "dsp/host/QNTAudioBuffer.h"
#include "product/chain/QNT0007DSP.h"
#include "product/parameters/QNT0007Parameters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr unsigned blockSize = 512;
constexpr unsigned signalBlocks = 94; // about one second

// Programme-like material peaking above full scale, so that the gain computer works on every
// beat: a tone with a loud accent every half second and some noise; the right channel quieter.
std::vector<std::vector<float>> makeSignal()
{
    std::vector<std::vector<float>> signal (2, std::vector<float> (signalBlocks * blockSize));
    unsigned seed = 1;

    for (size_t t = 0; t < signal[0].size(); ++t)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double> (seed >> 8) / 16777216.0 - 0.5;
        const double accent = (t % 24000) < 2400 ? 1.4 : 0.4;
        const double x = accent * std::sin (0.05 * static_cast<double> (t)) + 0.2 * noise;
        signal[0][t] = static_cast<float> (x);
        signal[1][t] = static_cast<float> (0.8 * x);
    }

    return signal;
}

void runLimiter (benchmark::State& state, float colour)
{
    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = static_cast<int> (blockSize);
    config.sampleRate = sampleRate;
    config.numInputChannels = 2;
    config.numOutputChannels = 2;
    config.inputLayout = config.outputLayout = 1;
    config.inputChannelTypes = {0, 0};

    QNT0007DSP dsp (config, 0);
    dsp.setParameter (QNT0007Parameters::color, true, colour);
    dsp.reset();

    const auto signal = makeSignal();
    QNTAudioBuffer<float> in (2), out (2);
    in.setSize (blockSize);
    out.setSize (blockSize);
    unsigned block = 0;

    for (auto _ : state)
    {
        for (unsigned c = 0; c < 2; ++c)
            std::copy_n (signal[c].data() + block * blockSize, blockSize, in.getWritePointer (c));

        block = (block + 1) % signalBlocks;

        dsp.beginBlock();
        dsp.process (&in, &out, nullptr, blockSize, false);
        dsp.endBlock();
        benchmark::DoNotOptimize (out.getWritePointer (0)[0]);
    }

    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns/frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void LimiterDefault (benchmark::State& state) { runLimiter (state, 100.0f); }

void LimiterColourOff (benchmark::State& state) { runLimiter (state, 0.0f); }
} // namespace

BENCHMARK (LimiterDefault)->Unit (benchmark::kMicrosecond);
BENCHMARK (LimiterColourOff)->Unit (benchmark::kMicrosecond);
