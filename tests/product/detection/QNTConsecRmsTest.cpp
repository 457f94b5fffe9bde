#include "product/detection/QNTConsecRms.h"
#include "product/ProductTestSupport.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using namespace corvane_product_test;

double bruteForceRms (std::vector<double> const& x, unsigned start, unsigned window, bool doubled)
{
    long double sum = 0.0L;

    for (unsigned i = start; i < start + window; ++i)
        sum += static_cast<long double> (x[i]) * x[i];

    return std::sqrt (static_cast<double> (sum) * (doubled ? 2.0 : 1.0) / window);
}
} // namespace

// Tolerance: the running sum adds one rounding per step; 1e-12 relative covers thousands of steps.
TEST (QNTConsecRms, MatchesBruteForceWindow)
{
    struct Case
    {
        unsigned window, n;
        bool doubled;
    };

    const Case cases[] = {
        {1, 64, false},   {2, 1, true},      {7, 100, false},   {64, 512, true},
        {557, 512, true}, {278, 512, false}, {4460, 512, true}, {300, 1, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "window " << c.window << ", n " << c.n << ", doubled " << c.doubled);
        const auto x = randomSignal<double> (c.window + c.n - 1, c.window + 7u * c.n);

        QNTConsecRms<double> detector (512, 4460 + 512);
        detector.doubled = c.doubled;
        detector.process (x.data(), c.window, c.n);

        for (unsigned k = 0; k < c.n; ++k)
        {
            const double expected = bruteForceRms (x, k, c.window, c.doubled);
            ASSERT_NEAR (detector.output[k], expected, 1e-12 * expected) << "output " << k;
        }
    }
}

TEST (QNTConsecRms, WindowOfOneGivesMagnitudeOrMagnitudeTimesRootTwo)
{
    const auto x = randomSignal<double> (32, 3);

    for (bool doubled : {false, true})
    {
        SCOPED_TRACE (doubled ? "doubled" : "plain");
        QNTConsecRms<double> detector (32, 33);
        detector.doubled = doubled;
        detector.process (x.data(), 1, 32);

        for (unsigned k = 0; k < 32; ++k)
            EXPECT_NEAR (detector.output[k], std::abs (x[k]) * (doubled ? std::sqrt (2.0) : 1.0), 1e-15);
    }
}

TEST (QNTConsecRms, DoubledFullScaleSineReadsOneOverWholePeriods)
{
    struct Case
    {
        unsigned period, periods;
    };

    const Case cases[] = {{48, 10}, {100, 3}, {557, 1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "period " << c.period);
        const unsigned window = c.period * c.periods, n = 256;
        std::vector<double> x (window + n - 1);

        for (unsigned i = 0; i < x.size(); ++i)
            x[i] = std::sin (2.0 * M_PI * i / c.period + 0.3);

        QNTConsecRms<double> detector (n, window + n);
        detector.doubled = true;
        detector.process (x.data(), window, n);

        for (unsigned k = 0; k < n; ++k)
            ASSERT_NEAR (detector.output[k], 1.0, 1e-12) << "output " << k;
    }
}

TEST (QNTConsecRms, SilenceAfterLoudPassageReadsZeroNeverNaN)
{
    const unsigned window = 64, n = 400;
    std::vector<double> x (window + n - 1, 0.0);

    for (unsigned i = 0; i < 200; ++i)
        x[i] = (i % 3 == 0 ? 1e3 : -0.7e3) * (1.0 + 1e-3 * i);

    QNTConsecRms<double> detector (n, window + n);
    detector.process (x.data(), window, n);

    for (unsigned k = 200; k < n; ++k)
    {
        ASSERT_FALSE (std::isnan (detector.output[k])) << "output " << k;
        ASSERT_LE (detector.output[k], 1e-4) << "output " << k;
    }
}

TEST (QNTConsecRms, ReadsOnlyItsSpanAndWritesOnlyItsOutputs)
{
    expectReadsOnlyItsSpan<QNTConsecRms<double>> (
        [] (double output, std::vector<double> const& x, unsigned k, unsigned window)
        { EXPECT_NEAR (output, bruteForceRms (x, k, window, false), 1e-12); });
}

// The paired form serves the limiter's two stages in one pass; it must give each detector exactly
// the bits of its own call, whatever the two windows and doubling flags are.
TEST (QNTConsecRms, PairedCallsGiveExactlyTheSeparateResults)
{
    struct Case
    {
        unsigned window, otherWindow, n;
        bool doubled, otherDoubled;
        int otherOffset; // the other input starts this far into the first one's; -1: a signal of its own
    };

    // With the other span inside the first (as the limiter's second stage lies in its first), its
    // squares are shared; one sample past the first span's end, they must not be.
    const Case cases[] = {
        {557, 278, 512, true, true, -1},     {64, 64, 100, false, true, -1}, {1, 300, 7, true, false, -1},
        {4460, 2230, 512, false, false, -1}, {12, 5, 1, true, true, -1},     {557, 278, 512, true, true, 279},
        {557, 278, 512, false, true, 0},     {64, 64, 100, true, true, 1},   {64, 63, 100, true, true, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "windows " << c.window << "/" << c.otherWindow << ", n " << c.n
                                         << ", offset " << c.otherOffset);
        const auto x = randomSignal<double> (c.window + c.n, 11, 2.0);
        const auto signal = randomSignal<double> (c.otherWindow + c.n, 12, 0.5);
        const double* y = c.otherOffset < 0 ? signal.data() : x.data() + c.otherOffset;

        QNTConsecRms<double> first (c.n, c.window + c.n), second (c.n, c.otherWindow + c.n);
        QNTConsecRms<double> firstAlone (c.n, c.window + c.n), secondAlone (c.n, c.otherWindow + c.n);
        first.doubled = firstAlone.doubled = c.doubled;
        second.doubled = secondAlone.doubled = c.otherDoubled;

        first.processPair (x.data(), c.window, second, y, c.otherWindow, c.n);
        firstAlone.process (x.data(), c.window, c.n);
        secondAlone.process (y, c.otherWindow, c.n);

        for (unsigned k = 0; k < c.n; ++k)
        {
            ASSERT_EQ (first.output[k], firstAlone.output[k]) << "output " << k;
            ASSERT_EQ (second.output[k], secondAlone.output[k]) << "other output " << k;
        }
    }
}

// The limiter's four stage/channel detectors step as lanes of one register where the four-lane
// form runs, with squares formed as needed instead of read from a pass of their own: each detector
// still gets exactly the bits of its own call, for every lane count, window mix and length (whole
// steps of four and the single steps after them), at the processor's own level and the pairs'.
TEST (QNTConsecRms, LanesGiveExactlyTheSeparateResults)
{
    struct Case
    {
        std::vector<unsigned> windows;
        unsigned n;
    };

    const Case cases[] = {
        {{557, 278, 557, 278}, 512}, {{557, 278, 557}, 511},          {{64, 1}, 7},  {{300}, 1},
        {{1, 2, 3, 4}, 3},           {{4460, 2230, 4460, 2230}, 513}, {{67, 64}, 5}, {{7, 11, 9}, 4},
    };

    for (const auto& c : cases)
    {
        const auto count = static_cast<unsigned> (c.windows.size());
        SCOPED_TRACE (testing::Message() << count << " lanes, first window " << c.windows[0] << ", n " << c.n);

        std::vector<std::vector<double>> signals;
        std::vector<std::unique_ptr<QNTConsecRms<double>>> lanes, alone;
        QNTConsecRms<double>* detectors[4];
        const double* spans[4];

        for (unsigned r = 0; r < count; ++r)
        {
            const unsigned span = c.windows[r] + c.n - 1;
            signals.push_back (randomSignal<double> (span, 20 + r, r % 2 == 0 ? 2.0 : 0.5));
            lanes.push_back (std::make_unique<QNTConsecRms<double>> (c.n, span + 1));
            alone.push_back (std::make_unique<QNTConsecRms<double>> (c.n, span + 1));
            lanes[r]->doubled = alone[r]->doubled = r != 1;
            detectors[r] = lanes[r].get();
            spans[r] = signals[r].data();
            alone[r]->process (spans[r], c.windows[r], c.n);
        }

        // The processor's own class first, then the SSE4.1 class, where the pairs run.
        for (const bool lowered : {false, true})
        {
            if (lowered && !vQNT_vSSETestInit (5, false))
                continue;

            SCOPED_TRACE (testing::Message() << "vector level " << vQNT_heldLevel());

            for (auto& lane : lanes)
                std::fill (lane->output.data(), lane->output.data() + c.n, -1.0);

            QNTConsecRms<double>::processLanes (detectors, spans, c.windows.data(), count, c.n);

            for (unsigned r = 0; r < count; ++r)
                for (unsigned k = 0; k < c.n; ++k)
                    ASSERT_EQ (std::bit_cast<std::uint64_t> (lanes[r]->output[k]),
                               std::bit_cast<std::uint64_t> (alone[r]->output[k]))
                        << "lane " << r << ", output " << k;
        }

        vQNT_wrapperReset();
    }
}
