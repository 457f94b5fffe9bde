/*
 * Checks that the host's reported latency equals the index at which a quiet impulse peaks in its
 * output, for each rate and HQ setting in the lookahead cases.
 */
#include "dsp/DSPTestSupport.h"
#include "dsp/QNTPublicDSP.h"
#include "product/makeQNT0007HostBinding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (QNTPublicDSPLimiter, ReportedLatencyIsWhereTheImpulseComesOut)
{
    for (const auto& c : corvane_test::lookaheadLatencyCases())
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, HQ " << (c.hq ? "on" : "off"));
        QNTPublicDSP host (corvane_test::makeHostConfig (c.rate), c.hq, makeQNT0007HostBinding());
        EXPECT_EQ (host.getLatency(), c.latency);

        // A click well below the ceiling, so the limiter leaves its level alone.
        const float level = 0.1f;
        const auto response = corvane_test::hostImpulseResponse (host, level, c.hq, 8);
        const auto peak = corvane_test::peakIndex (response[0]);

        // The peak must sit exactly at the latency and keep more than half the click's level.
        EXPECT_EQ (peak, static_cast<size_t> (c.latency));
        EXPECT_GT (std::abs (response[0][peak]), 0.5f * level);
    }
}
