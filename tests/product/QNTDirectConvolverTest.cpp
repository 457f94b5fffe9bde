/*
 * Tests a two-channel direct convolver that filters in place. Its output must track a
 * double-precision linear convolution however the input is split into calls. A second load must
 * also forget the input processed earlier, and taps beyond the capacity must be dropped. Each test
 * loads taps, feeds the signals through run and compares the whole result.
 */
#include "product/QNTDirectConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Uniform samples in [−1, 1], the same for the same seed. Tests pass the tap count as the seed, so
// equal counts give equal taps.
std::vector<float> randomSignal (unsigned n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> x (n);

    for (auto& v : x)
        v = value (generator);

    return x;
}

// Reference y[t] = Σ h[j] x[t − j] over j ≤ t, summed in double from silence. It stops at x.size()
// samples, so the tail past the input is dropped.
std::vector<double> convolve (std::vector<float> const& x, std::vector<float> const& h)
{
    std::vector<double> y (x.size(), 0.0);

    for (size_t t = 0; t < x.size(); ++t)
        for (size_t j = 0; j < h.size() && j <= t; ++j)
            y[t] += double (h[j]) * x[t - j];

    return y;
}

/** Runs two channels through the convolver in calls of the given sizes (repeated). */
std::vector<std::vector<float>> run (QNTDirectConvolver& convolver, std::vector<std::vector<float>> signal,
                                     std::vector<unsigned> const& sizes)
{
    // The length comes from channel 0 alone; channel 1 must be at least as long.
    const auto total = static_cast<unsigned> (signal[0].size());

    for (unsigned done = 0, call = 0; done < total; ++call)
    {
        // Sizes repeat in turn and the last call takes only what is left. For example, sizes {7}
        // over 2000 samples give 285 calls of 7 and one of 5.
        const unsigned n = std::min (sizes[call % sizes.size()], total - done);
        // Both pointers advance by the samples already done, so each call filters the next n
        // samples of each channel in place.
        float* channels[] = { signal[0].data() + done, signal[1].data() + done };
        convolver.process (channels, n);
        done += n;
    }

    return signal;
}

std::vector<unsigned> randomSizes (unsigned seed)
{
    std::mt19937 generator (seed);
    // Sizes run up to 300, past the 256-sample block the tests use, so calls longer than a block
    // are covered too.
    std::uniform_int_distribution<unsigned> size (1, 300);
    std::vector<unsigned> sizes (50);

    for (auto& s : sizes)
        s = size (generator);

    return sizes;
}
} // namespace

// Tolerance: float sums of up to 256 products, relative to the sum of |taps|.
TEST (QNTDirectConvolver, MatchesLinearConvolutionForAnyCallSizes)
{
    struct Case
    {
        unsigned taps;
        std::vector<unsigned> sizes;
    };

    // The cases cover a single tap, one-sample calls, calls below, at and above the block size,
    // and a mix that includes 255 and 256.
    const Case cases[] = {
        { 1, { 7 } }, { 5, { 1 } }, { 64, { 7 } }, { 64, { 64 } }, { 256, { 512 } }, { 256, randomSizes (1) },
        { 200, { 1, 2, 3, 255, 256 } },
    };

    const unsigned blockSize = 256, total = 2000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.taps << " taps, first call size " << c.sizes[0]);
        const auto h = randomSignal (c.taps, c.taps);
        const std::vector<std::vector<float>> x { randomSignal (total, 11), randomSignal (total, 12) };

        // Two channels, block size 256, and room for 256 taps, so every case fits.
        QNTDirectConvolver convolver (2, blockSize, 256);
        convolver.load (h.data(), c.taps);
        const auto y = run (convolver, x, c.sizes);

        // Σ|h| bounds the output for input in [−1, 1], so 1e-6 × scale is an error relative to the
        // largest possible output.
        double scale = 0.0;

        for (float v : h)
            scale += std::abs (v);

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            const auto expected = convolve (x[ch], h);

            for (unsigned t = 0; t < total; ++t)
                ASSERT_NEAR (y[ch][t], expected[t], 1e-6 * scale) << "channel " << ch << ", sample " << t;
        }
    }
}

TEST (QNTDirectConvolver, LoadForgetsEarlierInput)
{
    const auto h = randomSignal (100, 3);
    const std::vector<std::vector<float>> x { randomSignal (300, 4), randomSignal (300, 5) };

    QNTDirectConvolver used (2, 64, 128);
    used.load (h.data(), 100);
    run (used, x, { 64 });
    // Reloading the same taps after 300 samples must leave no trace of that input. The next run
    // must therefore equal a fresh convolver's output exactly.
    used.load (h.data(), 100);

    QNTDirectConvolver fresh (2, 64, 128);
    fresh.load (h.data(), 100);

    EXPECT_EQ (run (used, x, { 64 }), run (fresh, x, { 64 }));
}

TEST (QNTDirectConvolver, ResponsesLongerThanCapacityAreCut)
{
    const auto h = randomSignal (40, 6);
    const std::vector<std::vector<float>> x { randomSignal (200, 7), randomSignal (200, 8) };

    // Room for only 16 taps while 40 are loaded, so only the first 16 may take effect.
    QNTDirectConvolver cut (2, 64, 16);
    cut.load (h.data(), 40);

    const auto y = run (cut, x, { 64 });
    // Only channel 0 is compared with the 16-tap reference.
    const auto expected = convolve (x[0], std::vector<float> (h.begin(), h.begin() + 16));

    for (unsigned t = 0; t < 200; ++t)
        ASSERT_NEAR (y[0][t], expected[t], 1e-5) << "sample " << t;
}
