#include "product/gain/QNT0007GainComputer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 256;
constexpr unsigned lookahead = 557; // the limiter's at 48 kHz

QNTAudioConfig configFor (unsigned channels) { return {blockSize, rate, nullptr, static_cast<int> (channels)}; }

/** The two curves of one channel in dB, frame by frame. */
struct Curves
{
    std::vector<double> tilt, residual;
};

/** Feeds every channel a constant detector level for the given frames (the lookahead before the
    first frame silent) and returns each channel's curves in dB.
*/
std::vector<Curves> run (QNT0007GainComputer& gains, const std::vector<double>& levels, unsigned frames)
{
    const auto channels = static_cast<unsigned> (levels.size());
    std::vector<std::vector<double>> detector (channels);

    for (unsigned c = 0; c < channels; ++c)
    {
        detector[c].assign (lookahead, 0.0);
        detector[c].resize (lookahead + frames, levels[c]);
    }

    std::vector<Curves> out (channels);

    for (unsigned done = 0; done < frames;)
    {
        const unsigned n = std::min (blockSize, frames - done);
        const double* spans[2] = {};

        for (unsigned c = 0; c < channels; ++c)
            spans[c] = detector[c].data() + done;

        gains.process (spans, n);

        for (unsigned c = 0; c < channels; ++c)
            for (unsigned i = 0; i < n; ++i)
            {
                out[c].tilt.push_back (20.0 * std::log10 (gains.getTiltGain().getReadPointer (c)[i]));
                out[c].residual.push_back (20.0 * std::log10 (gains.getResidualGain().getReadPointer (c)[i]));
            }

        done += n;
    }

    return out;
}

/** A gain computer with settled smoothers: reset, then the controls applied at once. */
struct Settled
{
    explicit Settled (unsigned channels, float ratio = 3.0f, float mix = 100.0f)
        : gains (configFor (channels), lookahead)
    {
        gains.reset();
        gains.setRatio (ratio);
        gains.setMix (mix);
        gains.setTimes (1.0f, 1.0f, 50.0f);
    }

    QNT0007GainComputer gains;
};

// A held level over the ceiling settles at the ceiling's excess times 1 - 1/ratio, in both stages
// (tolerance: what is left of the approach after a second); a level under it leaves both curves at
// a gain of exactly 1, channel by channel.
TEST (QNT0007GainComputer, AHeldOvershootSettlesAtTheRatiosReduction)
{
    struct Case
    {
        float ratio;
        double factor; // 1 - 1 / ratio
    };

    for (const auto& c : {Case{0.0f, 0.5}, Case{1.0f, 0.75}, Case{2.0f, 0.875}, Case{3.0f, 0.95}})
    {
        SCOPED_TRACE (testing::Message() << "ratio index " << c.ratio);
        Settled settled (2, c.ratio);
        EXPECT_EQ (settled.gains.getRatioFactor(), static_cast<double> (static_cast<float> (c.factor)));

        const double over = 20.0 * std::log10 (2.0) + 0.1;
        const auto curves = run (settled.gains, {2.0, 0.5}, 48000);

        EXPECT_NEAR (curves[0].tilt.back(), -over * c.factor, 0.05);
        EXPECT_NEAR (curves[0].residual.back(), -over * c.factor, 0.05);
        EXPECT_NEAR (settled.gains.getBlockMinimum (0), -over * c.factor, 0.05);

        for (const auto& curve : {curves[1].tilt, curves[1].residual})
            EXPECT_TRUE (std::all_of (curve.begin(), curve.end(), [] (double db) { return db == 0.0; }));

        EXPECT_EQ (settled.gains.getBlockMinimum (1), 0.0f);
    }
}
// "Master Mix" scales the reduction in dB (tolerance: rounding of the two ways the curves become
// gains); at 0 the curves are a gain of exactly 1.
TEST (QNT0007GainComputer, TheMixScalesTheReductionInDecibels)
{
    Settled full (1);
    const auto reference = run (full.gains, {2.0}, 9600);

    for (const float mix : {0.0f, 30.0f, 50.0f})
    {
        SCOPED_TRACE (testing::Message() << "mix " << mix);
        Settled mixed (1, 3.0f, mix);
        const auto curves = run (mixed.gains, {2.0}, 9600);
        const double scale = mix * 0.01;

        for (unsigned i = 0; i < reference[0].tilt.size(); ++i)
        {
            ASSERT_NEAR (curves[0].tilt[i], scale * reference[0].tilt[i], 1e-9) << "frame " << i;
            ASSERT_NEAR (curves[0].residual[i], scale * reference[0].residual[i], 1e-9) << "frame " << i;

            if (mix == 0.0f)
            {
                ASSERT_TRUE (curves[0].tilt[i] == 0.0 && curves[0].residual[i] == 0.0) << "frame " << i;
            }
        }
    }
}

// Reset forgets the reduction held and a ratio change's boost: what follows is what a new gain
// computer gives, bit for bit.
TEST (QNT0007GainComputer, ResetForgetsTheReduction)
{
    Settled fresh (2);
    const auto expected = run (fresh.gains, {2.0, 1.5}, 4800);

    Settled used (2, 0.0f);
    run (used.gains, {4.0, 3.0}, 4800);
    used.gains.setRatio (3.0f);
    used.gains.reset();
    used.gains.setMix (100.0f);
    const auto actual = run (used.gains, {2.0, 1.5}, 4800);

    for (unsigned c = 0; c < 2; ++c)
    {
        EXPECT_EQ (actual[c].tilt, expected[c].tilt) << "channel " << c;
        EXPECT_EQ (actual[c].residual, expected[c].residual) << "channel " << c;
    }
}
} // namespace
