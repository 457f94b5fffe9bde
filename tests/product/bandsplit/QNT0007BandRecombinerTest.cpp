#include "product/bandsplit/QNT0007BandRecombiner.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 256;
constexpr double pi = 3.141592653589793;

using Channels = std::vector<std::vector<double>>;

QNTAudioConfig configFor (unsigned channels) { return {blockSize, rate, nullptr, static_cast<int> (channels)}; }

/** Runs the signal through in blocks of varying size, every sample under the same two gains. */
Channels run (QNT0007BandRecombiner& bands, const Channels& x, double tiltGain, double residualGain)
{
    const auto channels = static_cast<unsigned> (x.size());
    const auto length = static_cast<unsigned> (x[0].size());
    const auto sizes = corvane_product_test::randomSizes (11, blockSize, 64);
    QNTAudioBuffer<double> first (channels), second (channels), out (channels);
    first.setSize (blockSize);
    second.setSize (blockSize);
    out.setSize (blockSize);

    for (unsigned c = 0; c < channels; ++c)
    {
        std::fill (first.getWritePointer (c), first.getWritePointer (c) + blockSize, tiltGain);
        std::fill (second.getWritePointer (c), second.getWritePointer (c) + blockSize, residualGain);
    }

    Channels y (channels);

    for (unsigned done = 0, call = 0; done < length; ++call)
    {
        const unsigned n = std::min (sizes[call % sizes.size()], length - done);
        const double* delayed[2] = {};

        for (unsigned c = 0; c < channels; ++c)
            delayed[c] = x[c].data() + done;

        bands.process (delayed, first, second, out, n);

        for (unsigned c = 0; c < channels; ++c)
            y[c].insert (y[c].end(), out.getReadPointer (c), out.getReadPointer (c) + n);

        done += n;
    }

    return y;
}

Channels noise (unsigned channels, unsigned length, unsigned seed)
{
    Channels x;

    for (unsigned c = 0; c < channels; ++c)
        x.push_back (corvane_product_test::randomSignal<double> (length, seed + c, 1.0));

    return x;
}

/** RMS of the last half of a signal, in dB. */
double levelDb (const std::vector<double>& x)
{
    double sum = 0.0;

    for (size_t i = x.size() / 2; i < x.size(); ++i)
        sum += x[i] * x[i];

    return 10.0 * std::log10 (sum / static_cast<double> (x.size() - x.size() / 2));
}

// The two bands are complementary: with both gains at 1 the audio comes back, and the tilted band
// alone plus the residual alone make the audio again.
TEST (QNT0007BandRecombiner, TheBandsAddUpToTheAudio)
{
    for (const unsigned channels : {1u, 2u})
    {
        SCOPED_TRACE (testing::Message() << channels << " channels");
        const auto x = noise (channels, 4000, 1);
        QNT0007BandRecombiner both (configFor (channels)), tiltOnly (configFor (channels)),
            residualOnly (configFor (channels));
        const auto whole = run (both, x, 1.0, 1.0);
        const auto tilt = run (tiltOnly, x, 1.0, 0.0);
        const auto residual = run (residualOnly, x, 0.0, 1.0);

        for (unsigned c = 0; c < channels; ++c)
            for (unsigned i = 0; i < x[c].size(); ++i)
            {
                // Rounding only (tolerance): the band is single precision, its complement double.
                ASSERT_NEAR (whole[c][i], x[c][i], 1e-14) << "channel " << c << " frame " << i;
                ASSERT_NEAR (tilt[c][i] + residual[c][i], x[c][i], 1e-14) << "channel " << c << " frame " << i;
            }
    }
}

// The tilted band follows -10 log10 (1 + f / 300) dB (tolerance: the FFT design's ripple).
TEST (QNT0007BandRecombiner, TheTiltedBandFallsGentlyWithFrequency)
{
    for (const double frequency : {300.0, 1000.0, 3000.0, 12000.0})
    {
        SCOPED_TRACE (testing::Message() << frequency << " Hz");
        std::vector<double> sine (9600);

        for (unsigned i = 0; i < sine.size(); ++i)
            sine[i] = std::sin (2.0 * pi * frequency * i / rate);

        QNT0007BandRecombiner bands (configFor (1));
        const auto tilt = run (bands, {sine}, 1.0, 0.0);
        EXPECT_NEAR (levelDb (tilt[0]) - levelDb (sine), -10.0 * std::log10 (1.0 + frequency / 300.0), 0.25);
    }
}

// Reset forgets the band split's memory: what follows is what a new recombiner gives, bit for bit.
TEST (QNT0007BandRecombiner, ResetForgetsThePast)
{
    const auto x = noise (2, 3000, 5);
    QNT0007BandRecombiner fresh (configFor (2));
    const auto expected = run (fresh, x, 0.7, 0.3);

    QNT0007BandRecombiner used (configFor (2));
    run (used, noise (2, 3000, 9), 0.7, 0.3);
    used.reset();
    EXPECT_EQ (run (used, x, 0.7, 0.3), expected);
}
} // namespace
