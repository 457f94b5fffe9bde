/*
 * Tests the band split's direct convolver against a double-precision linear convolution for varied
 * call sizes. It also checks that a second load clears earlier input and that taps past the
 * capacity are dropped. The shared helpers supply the signals, the call runner and the reference.
 */
#include "product/bandsplit/QNTDirectConvolver.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace corvane_product_test;

// Fixes the shared helper to 50 sizes of 1 … 300, some longer than the 256-sample block.
std::vector<unsigned> randomSizes (unsigned seed) { return corvane_product_test::randomSizes (seed, 300, 50); }
} // namespace

// Tolerance: float sums of up to 256 products, relative to the sum of |taps|.
TEST (QNTDirectConvolver, MatchesLinearConvolutionForAnyCallSizes)
{
    struct Case
    {
        unsigned taps;
        std::vector<unsigned> sizes;
    };

    // The cases cover a single tap, one-sample calls, calls shorter than, equal to and longer than
    // the block, and a mix that includes 255 and 256.
    const Case cases[] = {
        {1, {7}}, {5, {1}}, {64, {7}}, {64, {64}}, {256, {512}}, {256, randomSizes (1)}, {200, {1, 2, 3, 255, 256}},
    };

    const unsigned blockSize = 256, total = 2000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.taps << " taps, first call size " << c.sizes[0]);
        const auto h = randomSignal (c.taps, c.taps);
        const std::vector<std::vector<float>> x{randomSignal (total, 11), randomSignal (total, 12)};

        QNTDirectConvolver convolver (2, blockSize, 256);
        convolver.load (h.data(), c.taps);
        const auto y = runInCalls (convolver, x, c.sizes);

        // 1e-6 of this bound gives a tolerance that grows with the largest output the taps can
        // give.
        const double scale = sumOfMagnitudes (h);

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
    const std::vector<std::vector<float>> x{randomSignal (300, 4), randomSignal (300, 5)};

    QNTDirectConvolver used (2, 64, 128);
    used.load (h.data(), 100);
    runInCalls (used, x, {64});
    // After 300 samples, reloading the same taps must make the next run equal a fresh convolver's,
    // bit for bit.
    used.load (h.data(), 100);

    QNTDirectConvolver fresh (2, 64, 128);
    fresh.load (h.data(), 100);

    EXPECT_EQ (runInCalls (used, x, {64}), runInCalls (fresh, x, {64}));
}

TEST (QNTDirectConvolver, ResponsesLongerThanCapacityAreCut)
{
    const auto h = randomSignal (40, 6);
    const std::vector<std::vector<float>> x{randomSignal (200, 7), randomSignal (200, 8)};

    QNTDirectConvolver cut (2, 64, 16);
    cut.load (h.data(), 40);

    const auto y = runInCalls (cut, x, {64});
    // The expected output uses only the first 16 taps, the convolver's capacity, even though 40
    // were loaded.
    const auto expected = convolve (x[0], std::vector<float> (h.begin(), h.begin() + 16));

    for (unsigned t = 0; t < 200; ++t)
        ASSERT_NEAR (y[0][t], expected[t], 1e-5) << "sample " << t;
}
