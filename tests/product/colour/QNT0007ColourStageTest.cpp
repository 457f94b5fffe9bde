#include "product/colour/QNT0007ColourStage.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 256;
constexpr unsigned length = 6000; // long enough to ramp the amounts (at most 150 ms) and settle

using Channels = std::vector<std::vector<double>>;

QNTAudioConfig configFor (unsigned channels, std::shared_ptr<QNTResetter> resetter = nullptr)
{
    return {blockSize, rate, std::move (resetter), static_cast<int> (channels)};
}

/** Loud noise, so that the saturation curve bends it: peaks at +6 dBFS. */
Channels noise (unsigned channels, unsigned seed)
{
    Channels x;

    for (unsigned c = 0; c < channels; ++c)
        x.push_back (corvane_product_test::randomSignal<double> (length, seed + c, 2.0));

    return x;
}

/** Runs the signal through the stage in blocks of varying size (1 … blockSize). */
Channels run (QNT0007ColourStage& stage, const Channels& x)
{
    const auto channels = static_cast<unsigned> (x.size());
    const auto sizes = corvane_product_test::randomSizes (7, blockSize, 64);
    Channels y (channels);
    QNTAudioBuffer<double> buffer (channels);
    buffer.setSize (blockSize);

    for (unsigned done = 0, call = 0; done < length; ++call)
    {
        const unsigned n = std::min (sizes[call % sizes.size()], length - done);

        for (unsigned c = 0; c < channels; ++c)
            std::copy (x[c].begin() + done, x[c].begin() + done + n, buffer.getWritePointer (c));

        stage.process (buffer, n);

        for (unsigned c = 0; c < channels; ++c)
            y[c].insert (y[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);

        done += n;
    }

    return y;
}

/** The largest sample difference between two signals of the same shape. */
double maxDifference (const Channels& a, const Channels& b)
{
    double worst = 0.0;

    for (unsigned c = 0; c < a.size(); ++c)
        for (unsigned i = 0; i < a[c].size(); ++i)
            worst = std::max (worst, std::abs (a[c][i] - b[c][i]));

    return worst;
}

// The one-pass path and the block passes round differently (by a few units in the last place);
// a wrong coefficient, curve or amount would differ by far more.
constexpr double roundingTolerance = 1e-12;

// With no colour (either control at 0) the audio passes bit for bit; with colour it is bent.
TEST (QNT0007ColourStage, PassesAudioUntouchedOnlyWithoutColour)
{
    struct Case
    {
        float colour, mix;
        unsigned channels;
        bool untouched;
    };

    for (const auto& c : {Case{0.0f, 100.0f, 1, true}, Case{0.0f, 100.0f, 2, true}, Case{100.0f, 0.0f, 2, true},
                          Case{100.0f, 100.0f, 1, false}, Case{100.0f, 100.0f, 2, false}, Case{40.0f, 50.0f, 2, false}})
    {
        SCOPED_TRACE (testing::Message() << "colour " << c.colour << " mix " << c.mix << ", " << c.channels << " ch");
        QNT0007ColourStage stage (configFor (c.channels));
        stage.setAmounts (c.colour, c.mix);
        const auto x = noise (c.channels, 1);
        const auto y = run (stage, x);

        for (unsigned ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (y[ch] == x[ch], c.untouched);
    }
}

// A stereo block takes the one-pass path once its filters settle, a mono block the block passes:
// each channel of the stereo result must be what the mono stage gives for that channel alone,
// through the amounts' ramp and after it.
TEST (QNT0007ColourStage, StereoGivesTheBitsOfTwoMonoStages)
{
    for (const float colour : {25.0f, 100.0f})
    {
        SCOPED_TRACE (testing::Message() << "colour " << colour);
        const auto x = noise (2, 3);

        QNT0007ColourStage stereo (configFor (2));
        stereo.setAmounts (colour, 100.0f);
        const auto y = run (stereo, x);

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            QNT0007ColourStage mono (configFor (1));
            mono.setAmounts (colour, 100.0f);
            EXPECT_LT (maxDifference (run (mono, {x[ch]}), {y[ch]}), roundingTolerance) << "channel " << ch;
        }
    }
}

// Reset forgets the filters' memories and makes the next amounts apply without a ramp, whether
// it is called directly or reached through the owner's resetter.
TEST (QNT0007ColourStage, ResetForgetsEverythingItHeard)
{
    for (const bool throughResetter : {false, true})
    {
        SCOPED_TRACE (throughResetter ? "through the resetter" : "direct");
        const auto x = noise (2, 5);

        QNT0007ColourStage fresh (configFor (2));
        fresh.reset();
        fresh.setAmounts (100.0f, 100.0f);
        const auto expected = run (fresh, x);

        auto resetter = std::make_shared<QNTResetter>();
        QNT0007ColourStage used (configFor (2, resetter));
        used.setAmounts (60.0f, 100.0f);
        run (used, noise (2, 9));

        if (throughResetter)
            resetter->resetAll();
        else
            used.reset();

        used.setAmounts (100.0f, 100.0f);
        EXPECT_LT (maxDifference (run (used, x), expected), roundingTolerance);
    }
}
} // namespace
