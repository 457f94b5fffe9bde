#include "dsp/QNTPublicDSP.h"
#include "product/QNT0007DSP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
QNTAbstractDSP::HostConfig stereoConfig (double rate)
{
    QNTAbstractDSP::HostConfig config;
    config.maxBlockSize = 512;
    config.sampleRate = rate;
    config.numInputChannels = 2;
    config.numOutputChannels = 2;
    config.inputLayout = 1;
    config.outputLayout = 1;
    return config;
}

QNTPublicDSP::DSPFactory limiterFactory()
{
    return [] (const QNTAbstractDSP::HostConfig& config, unsigned factor)
    { return std::make_shared<QNT0007DSP> (config, factor); };
}
} // namespace

TEST (QNTPublicDSPLimiter, ReportedLatencyIsWhereTheImpulseComesOut)
{
    struct Case
    {
        double rate;
        bool hq;
        int latency;
    };

    // HQ off: the lookahead; HQ on: trunc (oversampled lookahead / 2 + the resampler pair's latency).
    const Case cases[] = {
        {44100, false, 512}, {48000, false, 557}, {88200, false, 1024}, {96000, false, 1115}, {192000, false, 2229},
        {44100, true, 642},  {48000, true, 642},  {88200, true, 1090},  {96000, true, 1181},  {192000, true, 2296},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, HQ " << (c.hq ? "on" : "off"));
        QNTPublicDSP host (stereoConfig (c.rate), c.hq, limiterFactory());
        EXPECT_EQ (host.getLatency(), c.latency);

        QNTAudioBuffer<float> in (2);
        QNTAudioBuffer<float> out (2);
        in.setSize (512);
        out.setSize (512);

        // A click well below the ceiling, so the limiter leaves its level alone.
        const float level = 0.1f;
        std::vector<float> response;

        for (int block = 0; block < 8; ++block)
        {
            in.getWritePointer (0)[0] = in.getWritePointer (1)[0] = block == 0 ? level : 0.0f;
            host.setParameter (QNTPublicDSP::hqIndex, false, c.hq ? 1.0f : 0.0f);
            host.process (&in, &out, nullptr, 512, false);
            response.insert (response.end(), out.getReadPointer (0), out.getReadPointer (0) + 512);
        }

        size_t peak = 0;

        for (size_t i = 1; i < response.size(); ++i)
            if (std::abs (response[i]) > std::abs (response[peak]))
                peak = i;

        EXPECT_EQ (peak, static_cast<size_t> (c.latency));
        EXPECT_GT (std::abs (response[peak]), 0.5f * level);
    }
}
