/*
 * Tests a partitioned FFT convolver against a double-precision linear convolution, with no
 * latency, for any split into calls. Tail partitions below the load threshold must act exactly
 * like zeros, an empty convolver must pass audio through unchanged, and clear must make it equal
 * to a fresh one. Every convolver here has two channels and a capacity equal to its tap count.
 * Each is loaded with the same threshold argument.
 */
#include "product/bandsplit/QNTPartitionedConvolver.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace corvane_product_test;

/** A decaying random response, like the equaliser's filters. */
std::vector<float> decayingTaps (unsigned n, unsigned seed)
{
    auto h = randomSignal (n, seed);

    // exp(−4 i / n) shrinks the last tap to about e^−4 ≈ 0.018 of the first.
    for (unsigned i = 0; i < n; ++i)
        h[i] *= std::exp (-4.0f * float (i) / float (n));

    return h;
}

std::vector<unsigned> randomSizes (unsigned seed) { return corvane_product_test::randomSizes (seed, 600, 40); }
} // namespace

// Tolerance 1e-6 of the summed tap magnitudes: float FFTs of 256 points and float sums.
TEST (QNTPartitionedConvolver, MatchesLinearConvolutionWithNoLatencyForAnyCallSizes)
{
    struct Case
    {
        unsigned taps;
        std::vector<unsigned> sizes;
    };

    // Tap counts run from below to just past 256 and up to 2048. Calls of one sample, sizes around
    // 128 and random sizes up to 600 are all covered.
    const Case cases[] = {
        {512, {1}},
        {512, {7}},
        {512, {64}},
        {512, {128}},
        {512, {512}},
        {512, randomSizes (1)},
        {1000, {1, 127, 128, 129}},
        {2048, {512}},
        {2048, randomSizes (2)},
        {100, {128}},
        {256, {200}},
        {257, {7}},
        {300, randomSizes (3)},
    };

    const unsigned total = 3000;
    const Signal x{randomSignal (total, 21), randomSignal (total, 22)};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.taps << " taps, first call " << c.sizes[0] << " of " << c.sizes.size());
        const auto h = decayingTaps (c.taps, c.taps);

        QNTPartitionedConvolver convolver (2, c.taps);
        convolver.load (h.data(), c.taps, -144.4944f);
        const auto y = runInCalls (convolver, x, c.sizes);
        const double tolerance = 1e-6 * sumOfMagnitudes (h);

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            const auto expected = convolve (x[ch], h);

            // The comparison starts at sample 0, so each output must appear in the same call as
            // its input.
            for (unsigned t = 0; t < total; ++t)
                ASSERT_NEAR (y[ch][t], expected[t], tolerance) << "channel " << ch << ", sample " << t;
        }
    }
}

TEST (QNTPartitionedConvolver, TailPartitionsBelowThresholdActLikeZeros)
{
    struct Case
    {
        const char* what;
        float tailScale;
        bool sameAsZeroed;
    };

    const Case cases[] = {
        {"tail summing to -180 dB is skipped", 1e-11f, true},
        {"tail summing to -80 dB is kept", 1e-6f, false},
    };

    const unsigned taps = 1024;
    const Signal x{randomSignal (2000, 31), randomSignal (2000, 32)};

    auto zeroed = decayingTaps (taps, 9);
    // The reference keeps the first 512 decaying taps and zeroes the other 512.
    std::fill (zeroed.begin() + 512, zeroed.end(), 0.0f);

    QNTPartitionedConvolver reference (2, taps);
    reference.load (zeroed.data(), taps, -144.4944f);
    const auto expected = runInCalls (reference, x, {100});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto h = zeroed;

        // The tail alternates tailScale and −tailScale / 2 over the last 512 taps. Per the case
        // labels, the 1e-11 tail is expected to be skipped and the 1e-6 tail kept.
        for (unsigned i = 512; i < taps; ++i)
            h[i] = c.tailScale * (i % 2 == 0 ? 1.0f : -0.5f);

        QNTPartitionedConvolver convolver (2, taps);
        convolver.load (h.data(), taps, -144.4944f);

        // A skipped tail must give bit-identical output and the same count of active tail spectra
        // as the zeroed reference. A kept tail must differ in both.
        EXPECT_EQ (runInCalls (convolver, x, {100}) == expected, c.sameAsZeroed);
        EXPECT_EQ (convolver.getNumActiveTailSpectra() == reference.getNumActiveTailSpectra(), c.sameAsZeroed);
    }
}

TEST (QNTPartitionedConvolver, EmptyConvolverLeavesSignalUntouched)
{
    const Signal x{randomSignal (700, 41), randomSignal (700, 42)};
    const auto h = decayingTaps (512, 4);

    QNTPartitionedConvolver fresh (2, 512);
    EXPECT_TRUE (fresh.isEmpty());
    // A convolver that was never loaded reports empty and returns its input exactly.
    EXPECT_EQ (runInCalls (fresh, x, {64}), x);

    QNTPartitionedConvolver emptied (2, 512);
    emptied.load (h.data(), 512, -144.4944f);
    EXPECT_FALSE (emptied.isEmpty());
    // markEmpty after a load must make the convolver pass the signal through unchanged, although
    // taps are still loaded.
    emptied.markEmpty();
    EXPECT_EQ (runInCalls (emptied, x, {100}), x);
}

TEST (QNTPartitionedConvolver, ClearForgetsPastInputAndPendingOutput)
{
    const Signal x{randomSignal (1000, 51), randomSignal (1000, 52)};
    const auto h = decayingTaps (1024, 5);

    QNTPartitionedConvolver used (2, 1024);
    used.load (h.data(), 1024, -144.4944f);
    runInCalls (used, x, {77});
    // After 1000 samples in calls of 77, clear must drop both the input history and any output
    // still to come. The next run must then equal a fresh convolver's, bit for bit.
    used.clear();

    QNTPartitionedConvolver fresh (2, 1024);
    fresh.load (h.data(), 1024, -144.4944f);

    EXPECT_EQ (runInCalls (used, x, {128}), runInCalls (fresh, x, {128}));
}
