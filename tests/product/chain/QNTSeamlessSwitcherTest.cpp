/*
 * Tests the seamless switcher, which runs one of several processing functions and, when another is
 * selected, fades the running one out, installs the new one at silence and fades it back in. The
 * fixture runs at 1 kHz, so fade times in ms equal sample counts: a 128-sample fade-out is 8
 * blocks of 16 and a 256-sample fade-in 16 blocks. Each alternative multiplies by 1 + its index
 * and records that it ran and the channel-0 samples it was given, so the output level identifies
 * the running function and the recorded input exposes the gain applied before it.
 */
#include "product/chain/QNTSeamlessSwitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr unsigned blockSize = 16;

/** At 1 kHz, a 128 ms fade-out is a 128-sample ramp and a 256 ms fade-in 256 samples. */
struct SwitcherFixture : testing::Test
{
    SwitcherFixture()
    {
        config.blockSize = blockSize;
        config.sampleRate = 1000.0;
        config.resetter = resetter;
        config.numChannels = 2;

        switcher = std::make_unique<QNTSeamlessSwitcher<double>> (config);
        switcher->setFadeOutTime (128.0);
        switcher->setFadeInTime (256.0);

        std::vector<QNTSeamlessSwitcher<double>::Function> functions;

        for (unsigned index = 0; index < 3; ++index)
            functions.push_back (
                [this, index] (QNTAudioBuffer<double>& b, unsigned n)
                {
                    // ran logs one index per call; seen holds channel 0 as it arrives, that is,
                    // after the switcher's gain on the way in.
                    ran.push_back (index);
                    seen.insert (seen.end(), b.getReadPointer (0), b.getReadPointer (0) + n);

                    for (unsigned c = 0; c < b.getNumChannels(); ++c)
                        for (unsigned i = 0; i < n; ++i)
                            b.getWritePointer (c)[i] *= 1.0 + index;
                });

        switcher->setAlternatives (std::move (functions));
        buffer.setSize (blockSize);
    }

    /** Runs one block of constant 1 and returns channel 0. */
    std::vector<double> block()
    {
        for (unsigned c = 0; c < 2; ++c)
            std::fill (buffer.getWritePointer (c), buffer.getWritePointer (c) + blockSize, 1.0);

        switcher->process (buffer, blockSize);
        // Both channels are fed the same constant, so any difference means the channels were faded
        // unevenly.
        EXPECT_EQ (std::vector<double> (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize),
                   std::vector<double> (buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize));
        return {buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize};
    }

    std::shared_ptr<QNTResetter> resetter = std::make_shared<QNTResetter>();
    QNTAudioConfig config;
    std::unique_ptr<QNTSeamlessSwitcher<double>> switcher;
    QNTAudioBuffer<double> buffer{2};
    std::vector<unsigned> ran;
    std::vector<double> seen;
};

// Runs inside the limiter's noexcept block processing.
using Switcher = QNTSeamlessSwitcher<double>;
// Process must compile as noexcept, even for a count of zero frames.
static_assert (noexcept (std::declval<Switcher&>().process (std::declval<QNTAudioBuffer<double>&>(), 0u)));
} // namespace

TEST_F (SwitcherFixture, SelectBeforeFirstBlockTakesEffectAtOnceWithoutFade)
{
    switcher->select (2);
    EXPECT_EQ (block(), std::vector<double> (blockSize, 3.0));
    EXPECT_EQ (ran, std::vector<unsigned>{2});
    EXPECT_FALSE (switcher->isSwitching());
}

TEST_F (SwitcherFixture, SelectingTheRunningFunctionChangesNothing)
{
    block();

    struct Case
    {
        const char* what;
        unsigned index;
    };

    // Both cases pick index 0, already running since the first block played at 1.0 without any
    // select.
    for (const auto& c : {Case{"never requested before", 0}, Case{"requested again", 0}})
    {
        SCOPED_TRACE (c.what);
        switcher->select (c.index);
        EXPECT_FALSE (switcher->isSwitching());
        EXPECT_EQ (block(), std::vector<double> (blockSize, 1.0));
    }
}

TEST_F (SwitcherFixture, FadesOutSineShapedInstallsAtSilenceAndFadesIn)
{
    switcher->select (0);
    block();
    ran.clear();
    seen.clear();

    switcher->select (1);
    std::vector<double> out;

    // 128 samples of fade-out are 8 blocks; the new function is installed in the eighth.
    for (unsigned b = 0; b < 8; ++b)
    {
        const auto o = block();
        out.insert (out.end(), o.begin(), o.end());
        // The current function stays 0 for blocks 0 to 6 and changes to 1 in block 7, the only
        // block reporting takeover.
        EXPECT_EQ (switcher->getCurrent(), b < 7 ? 0u : 1u) << "block " << b;
        EXPECT_EQ (switcher->isTakingOver(), b == 7) << "block " << b;
    }

    EXPECT_EQ (ran, std::vector<unsigned> (8, 0));
    // The fade-out ends exactly at silence, where the new function is installed.
    EXPECT_EQ (out.back(), 0.0);

    // The function sees the signal after one sine gain and the output carries two: sin².
    for (unsigned i = 0; i < out.size(); ++i)
    {
        // Input 1 times gain g gives seen = g; function 0 multiplies by 1 and the output gain
        // applies g again, so out is g².
        ASSERT_EQ (out[i], seen[i] * seen[i]) << "sample " << i;
        ASSERT_GE (seen[i], 0.0);

        if (i > 0)
        {
            ASSERT_LE (out[i], out[i - 1]) << "sample " << i;
        }
    }

    // Half way through the ramp the fade position is one half: sin (pi / 4).
    EXPECT_NEAR (seen[63], std::sqrt (0.5), 1e-12);
    // At sample 63 seen is sqrt(0.5) ≈ 0.7071, and squared it gives 0.5.
    EXPECT_NEAR (out[63], 0.5, 1e-12);

    // 256 samples of fade-in with the new function, rising to full gain.
    ran.clear();
    double previous = 0.0;

    for (unsigned b = 0; b < 16; ++b)
    {
        const auto o = block();
        EXPECT_FALSE (switcher->isTakingOver());

        for (double v : o)
        {
            ASSERT_GE (v, previous);
            previous = v;
        }
    }

    EXPECT_EQ (ran, std::vector<unsigned> (16, 1));
    // The fade-in ends at full gain with function 1 doubling the input, so at 2.0.
    EXPECT_NEAR (previous, 2.0, 1e-12);
    block();
    EXPECT_FALSE (switcher->isSwitching());
    EXPECT_EQ (block(), std::vector<double> (blockSize, 2.0));
}

TEST_F (SwitcherFixture, LastRequestDuringFadeOutIsTheOneInstalled)
{
    block();
    switcher->select (1);
    block();
    switcher->select (2);

    for (unsigned b = 0; b < 7; ++b)
        block();

    // The second request did not restart the fade: one block before it plus seven after make the
    // eight blocks of the fade-out, and 2 is installed in the last.
    EXPECT_EQ (switcher->getCurrent(), 2u);
    EXPECT_TRUE (switcher->isTakingOver());
    // Function 1 never ran: only 0 played during the fade-out and the later request replaced 1.
    EXPECT_EQ (std::count (ran.begin(), ran.end(), 1u), 0);
}

TEST_F (SwitcherFixture, RequestDuringFadeInFadesBackOutAndIsInstalled)
{
    block();
    switcher->select (1);

    for (unsigned b = 0; b < 8; ++b)
        block();

    // Eight blocks complete the fade-out and install 1; the next two blocks are part of its
    // fade-in when 0 is requested.
    ASSERT_EQ (switcher->getCurrent(), 1u);
    block();
    block();
    switcher->select (0);

    // Capped at 40 blocks so a switch that never ends fails the test instead of looping forever.
    for (unsigned b = 0; b < 40 && switcher->isSwitching(); ++b)
        block();

    EXPECT_FALSE (switcher->isSwitching());
    EXPECT_EQ (switcher->getCurrent(), 0u);
    EXPECT_EQ (block(), std::vector<double> (blockSize, 1.0));
}

TEST_F (SwitcherFixture, ResetDuringFadeOutInstallsRequestAtFullGain)
{
    struct Case
    {
        const char* how;
        bool throughResetter;
    };

    for (const auto& c : {Case{"direct", false}, Case{"through the resetter", true}})
    {
        SCOPED_TRACE (c.how);
        switcher->select (0);
        block();
        switcher->select (1);
        block();
        block();

        if (c.throughResetter)
            resetter->resetAll();
        else
            switcher->reset();

        // Reset after two fade-out blocks installs the pending function 1 at once and ends the
        // switch.
        EXPECT_EQ (switcher->getCurrent(), 1u);
        EXPECT_FALSE (switcher->isSwitching());
        EXPECT_EQ (block(), std::vector<double> (blockSize, 2.0));

        // Not started again: the next request is immediate.
        switcher->reset();
        switcher->select (2);
        EXPECT_EQ (block(), std::vector<double> (blockSize, 3.0));
    }
}

TEST_F (SwitcherFixture, ZeroFadeTimesSwitchWithinOneBlockThroughSilence)
{
    switcher->setFadeOutTime (0.0);
    switcher->setFadeInTime (0.0);
    block();
    switcher->select (1);

    // With zero fade times, the block right after the request is silent, and the next plays
    // function 1 at full gain.
    EXPECT_EQ (block(), std::vector<double> (blockSize, 0.0));
    EXPECT_EQ (switcher->getCurrent(), 1u);
    EXPECT_EQ (block(), std::vector<double> (blockSize, 2.0));
    EXPECT_FALSE (switcher->isSwitching());
}
