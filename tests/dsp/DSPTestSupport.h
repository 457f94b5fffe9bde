#pragma once

// Shared helpers for the DSP tests: host configurations, buffers, and impulse and latency
// measurements through the DSP host.

#include "dsp/host/QNTPublicDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane_test
{
/** A host configuration at rate Hz with main buses of the given channel counts (stereo and mono
    get their layout codes) and blocks of up to block frames, without a sidechain.
*/
inline QNTAbstractDSP::HostConfig makeHostConfig (double rate, int inputs = 2, int outputs = 2, int block = 512)
{
    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = block;
    config.sampleRate = rate;
    config.numInputChannels = inputs;
    config.numOutputChannels = outputs;
    config.inputLayout = inputs == 1 ? 0 : 1;
    config.outputLayout = outputs == 1 ? 0 : 1;
    return config;
}

/** A buffer of channels x frames, silent. */
inline QNTAudioBuffer<float> makeBuffer (unsigned channels, unsigned frames)
{
    QNTAudioBuffer<float> buffer (channels);
    buffer.setSize (frames);

    for (unsigned c = 0; c < channels; ++c)
        std::fill (buffer.getWritePointer (c), buffer.getWritePointer (c) + frames, 0.0f);

    return buffer;
}

/** Index of the sample of largest magnitude (the first of equals). */
inline size_t peakIndex (const std::vector<float>& y)
{
    size_t best = 0;

    for (size_t i = 1; i < y.size(); ++i)
        if (std::abs (y[i]) > std::abs (y[best]))
            best = i;

    return best;
}

/** Fails unless calling function throws std::runtime_error with exactly the text given. */
template <typename Function> void expectRuntimeError (Function&& function, const std::string& text)
{
    try
    {
        function();
        ADD_FAILURE() << "no exception; expected \"" << text << "\"";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ (std::string (error.what()), text);
    }
}

/** A host rate, the "hq" setting, and the latency the host must report for it. */
struct HostLatencyCase
{
    double rate;
    bool hq;
    int latency;
};

/** The host's latency for an instance with the limiter's lookahead, round (rate x 512 / 44100)
    running-rate samples (oversampled: rounded up to whole host samples): HQ off, the lookahead;
    HQ on, trunc (oversampled lookahead / 2 + the resampler pair's latency).
*/
inline const std::vector<HostLatencyCase>& lookaheadLatencyCases()
{
    static const std::vector<HostLatencyCase> cases = {
        {44100, false, 512}, {48000, false, 557}, {88200, false, 1024}, {96000, false, 1115}, {192000, false, 2229},
        {44100, true, 642},  {48000, true, 642},  {88200, true, 1090},  {96000, true, 1181},  {192000, true, 2296},
    };

    return cases;
}

/** Feeds a click of height level on every input channel at the first frame of numBlocks blocks of
    blockSize frames through the host, routing "hq" before each block as a processor does, and
    returns what each output channel gave.
*/
inline std::vector<std::vector<float>> hostImpulseResponse (QNTPublicDSP& host, float level, bool hq,
                                                            unsigned numBlocks, unsigned blockSize = 512)
{
    const auto numInputs = static_cast<unsigned> (std::max (host.getConfig().numInputChannels, 0));
    const auto numOutputs = static_cast<unsigned> (std::max (host.getConfig().numOutputChannels, 0));
    auto in = makeBuffer (numInputs, blockSize);
    auto out = makeBuffer (numOutputs, blockSize);
    std::vector<std::vector<float>> response (numOutputs);

    for (unsigned block = 0; block < numBlocks; ++block)
    {
        for (unsigned c = 0; c < numInputs; ++c)
            in.getWritePointer (c)[0] = block == 0 ? level : 0.0f;

        host.setParameter (host.getParameterIndices().hq, false, hq ? 1.0f : 0.0f);
        host.process (&in, &out, nullptr, blockSize, false);

        for (unsigned c = 0; c < numOutputs; ++c)
            response[c].insert (response[c].end(), out.getReadPointer (c), out.getReadPointer (c) + blockSize);
    }

    return response;
}
} // namespace corvane_test
