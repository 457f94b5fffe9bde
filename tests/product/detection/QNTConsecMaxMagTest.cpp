#include "product/detection/QNTConsecMaxMag.h"
#include "product/ProductTestSupport.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using namespace corvane_product_test;

double bruteForceMaxMag (std::vector<double> const& x, unsigned start, unsigned window)
{
    double m = 0.0;

    for (unsigned i = start; i < start + window; ++i)
        m = std::max (m, std::abs (x[i]));

    return m;
}
} // namespace

// Exact: the sliding maximum only compares and copies values. Signed input, and input that is
// already a magnitude and read as it is.
TEST (QNTConsecMaxMag, MatchesBruteForceWindowForAnyWindowAndCount)
{
    struct Case
    {
        unsigned window, n;
    };

    const Case cases[] = {
        {1, 64},    {2, 1},      {3, 100}, {7, 7},      {64, 65}, {128, 512}, {557, 512}, {278, 512},
        {4460, 64}, {4460, 512}, {300, 1}, {1000, 999}, {2, 513}, {5, 3},     {278, 557}, {4, 1000},
    };

    for (const bool magnitudes : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message()
                          << "window " << c.window << ", n " << c.n << ", magnitudes in " << magnitudes);
            auto x = randomSignal<double> (c.window + c.n - 1, c.window * 31u + c.n);

            if (magnitudes)
                for (auto& v : x)
                    v = std::abs (v);

            QNTConsecMaxMag<double> detector (1000, 4460 + 1000);
            detector.inputIsMagnitude = magnitudes;
            detector.process (x.data(), c.window, c.n);

            for (unsigned k = 0; k < c.n; ++k)
                ASSERT_EQ (detector.output[k], bruteForceMaxMag (x, k, c.window)) << "output " << k;
        }
}

TEST (QNTConsecMaxMag, ImpulseShowsInExactlyTheWindowsContainingIt)
{
    struct Case
    {
        unsigned window, n, position;
        double height;
    };

    const Case cases[] = {
        {10, 50, 0, 0.5}, {10, 50, 58, -0.75}, {16, 40, 16, 1.0}, {557, 100, 300, -2.0}, {1, 20, 5, 3.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "window " << c.window << ", impulse at " << c.position);
        std::vector<double> x (c.window + c.n - 1, 0.0);
        x[c.position] = c.height;

        QNTConsecMaxMag<double> detector (c.n, c.window + c.n);
        detector.process (x.data(), c.window, c.n);

        for (unsigned k = 0; k < c.n; ++k)
        {
            const bool contains = k <= c.position && c.position < k + c.window;
            EXPECT_EQ (detector.output[k], contains ? std::abs (c.height) : 0.0) << "output " << k;
        }
    }
}

TEST (QNTConsecMaxMag, ReadsOnlyItsSpanAndWritesOnlyItsOutputs)
{
    expectReadsOnlyItsSpan<QNTConsecMaxMag<double>> (
        [] (double output, std::vector<double> const& x, unsigned k, unsigned window)
        { EXPECT_EQ (output, bruteForceMaxMag (x, k, window)); });
}

// The gain computer reads the maximum in dB: each value's scaled logarithm, worked out once per run
// of equal values. Runs of every length around the scan's steps of four and eight, runs that end
// the span, NaN samples (each its own run) and the flag for values above the bound, at the
// processor's own level and the SSE4.1 one.
TEST (QNTConsecMaxMag, ScaledLogIsTheLogarithmOfEveryOutput)
{
    constexpr double scale = 8.685889638065037;
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        std::vector<unsigned> runs; // lengths of successive runs of equal values
        double above;
        bool nanRun; // the third run holds NaN
    };

    const Case cases[] = {
        {{1, 1, 1, 1, 1}, 0.0, false}, {{3, 4, 5, 7, 8, 9, 15, 16, 17}, -3.0, false},
        {{40}, -100.0, false},         {{2, 9, 3, 1}, 0.0, true},
        {{8, 8, 8, 1}, 50.0, false},   {{1}, 0.0, true},
    };

    for (const auto& c : cases)
    {
        std::vector<double> input;

        for (unsigned r = 0; r < c.runs.size(); ++r)
            for (unsigned k = 0; k < c.runs[r]; ++k)
                input.push_back (c.nanRun && r == 2 % c.runs.size() ? nan : 0.25 + 0.5 * r);

        const auto n = static_cast<unsigned> (input.size());
        SCOPED_TRACE (testing::Message() << n << " samples in " << c.runs.size() << " runs, bound " << c.above);

        bool expectedOver = false;
        std::vector<double> expected (n);

        for (unsigned k = 0; k < n; ++k)
        {
            expected[k] = std::log (input[k]) * scale;
            expectedOver = expectedOver || expected[k] > c.above;
        }

        // A window of one makes the output the input itself.
        QNTConsecMaxMag<double> detector (n, n + 1);
        detector.inputIsMagnitude = true;
        detector.process (input.data(), 1, n);

        for (const bool lowered : {false, true})
        {
            if (lowered && !vQNT_vSSETestInit (5, false))
                continue;

            SCOPED_TRACE (testing::Message() << "vector level " << vQNT_heldLevel());
            std::vector<double> out (n + 1, -1.0);
            EXPECT_EQ (detector.scaledLog (out.data(), n, scale, c.above), expectedOver);

            for (unsigned k = 0; k < n; ++k)
                ASSERT_EQ (std::bit_cast<std::uint64_t> (out[k]), std::bit_cast<std::uint64_t> (expected[k]))
                    << "sample " << k;

            EXPECT_EQ (out[n], -1.0) << "wrote past its count";
        }

        vQNT_wrapperReset();
    }
}
