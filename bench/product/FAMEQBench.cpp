// The equaliser as the limiter runs it: minimum phase, 512 taps at 48 kHz, the tilt response
// −10·log10 (1 + f / 300) dB, 512-frame blocks. Reported as time per frame (all channels).

#include "product/colour/QNTFAMEQ.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Times one equaliser built for 1 or 2 channels at 48 kHz. It sets a gain for each bin from that
// bin's frequency, fills one 512-frame block with seeded uniform noise, and then processes that
// block over and over.
constexpr unsigned blockSize = 512;
constexpr unsigned length = 512;
constexpr double rate = 48000.0;

template <typename Sample> void Equaliser (benchmark::State& state)
{
    const auto channels = static_cast<unsigned> (state.range (0));
    // Sample only sets the buffer type; the equaliser is QNTFAMEQ<float, double> in both
    // instantiations.
    QNTFAMEQ<float, double> eq (QNTAudioConfig{blockSize, rate, nullptr, static_cast<int> (channels)}, length, false,
                                1.0);

    std::vector<double> frequencies (eq.getNumBins()), gains (eq.getNumBins());
    eq.getBinFrequencies (frequencies.data());

    // At 2700 Hz, 1 + 2700 / 300 = 10, so the gain is −10 dB. At 0 Hz it is 0 dB.
    for (size_t k = 0; k < gains.size(); ++k)
        gains[k] = -10.0 * std::log10 (1.0 + frequencies[k] / 300.0);

    eq.setMagnitudes (gains.data());

    QNTAudioBuffer<Sample> buffer (channels);
    buffer.setSize (blockSize);
    std::mt19937 generator (1);
    std::uniform_real_distribution<Sample> value (Sample (-0.5), Sample (0.5));

    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < blockSize; ++i)
            buffer.getWritePointer (c)[i] = value (generator);

    // The input is never refilled, so every iteration hands the same buffer to process.
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (eq.process (buffer, blockSize));
        benchmark::ClobberMemory();
    }

    // Frames counted as blockSize × iterations; kIsRate with kInvert turns the rate into time per
    // frame across all channels.
    state.counters["ns/sample"] = benchmark::Counter (double (blockSize) * double (state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (Equaliser<float>)->Arg (1)->Arg (2);
BENCHMARK (Equaliser<double>)->Arg (1)->Arg (2);
