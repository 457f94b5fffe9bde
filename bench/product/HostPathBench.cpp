// The whole host path as the processor runs it: the limiter at its default settings inside the
// DSP host, 48 kHz stereo, 512-frame blocks, with HQ Mode off (arg 0) and on (arg 1). Every
// parameter is routed each block, as the processor does, and a (silent) sidechain bus is present
// while the key stays internal. The noise peaks about 5 dB over full scale, so the gain computer
// reduces gain throughout. Reported as time per block and per frame.

#include "dsp/host/QNTPublicDSP.h"
#include "product/parameters/QNT0007ParameterRows.h"
#include "product/chain/makeQNT0007HostBinding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr unsigned blockSize = 512;
constexpr unsigned numParameters = QNT0007ParameterSpecs::count;

void HostPath (benchmark::State& state)
{
    const bool hq = state.range (0) != 0;

    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = static_cast<int> (blockSize);
    config.sampleRate = 48000.0;
    config.numInputChannels = config.numOutputChannels = 2;
    config.inputLayout = config.outputLayout = 1;

    QNTPublicDSP host (config, hq, makeQNT0007HostBinding());

    QNTAudioBuffer<float> in (2);
    QNTAudioBuffer<float> out (2);
    QNTAudioBuffer<float> sidechain (2);
    in.setSize (blockSize);
    out.setSize (blockSize);
    sidechain.setSize (blockSize);

    for (unsigned c = 0; c < 2; ++c)
        std::fill (sidechain.getWritePointer (c), sidechain.getWritePointer (c) + blockSize, 0.0f);

    std::mt19937 generator (1);
    std::uniform_real_distribution<float> value (-1.8f, 1.8f);

    for (unsigned c = 0; c < 2; ++c)
        for (unsigned i = 0; i < blockSize; ++i)
            in.getWritePointer (c)[i] = value (generator);

    // The defaults, as the instance holds them after construction.
    std::vector<float> defaults;

    for (const auto& parameter : host.getActiveDSP()->getParameters())
        defaults.push_back (parameter.value);

    defaults[host.getParameterIndices().hq] = hq ? 1.0f : 0.0f;

    for (auto _ : state)
    {
        for (unsigned p = 0; p < numParameters && p < defaults.size(); ++p)
            host.setParameter (p, false, defaults[p]);

        host.process (&in, &out, &sidechain, blockSize, true);
        benchmark::ClobberMemory();
    }

    state.counters["ns/frame"] = benchmark::Counter (double (blockSize) * double (state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (HostPath)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
