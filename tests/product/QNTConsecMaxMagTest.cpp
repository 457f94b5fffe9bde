#include "product/QNTConsecMaxMag.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        { 1, 64 }, { 2, 1 }, { 3, 100 }, { 7, 7 }, { 64, 65 }, { 128, 512 }, { 557, 512 }, { 278, 512 },
        { 4460, 64 }, { 4460, 512 }, { 300, 1 }, { 1000, 999 },
    };

    for (const bool magnitudes : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "window " << c.window << ", n " << c.n << ", magnitudes in " << magnitudes);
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
        { 10, 50, 0, 0.5 }, { 10, 50, 58, -0.75 }, { 16, 40, 16, 1.0 }, { 557, 100, 300, -2.0 }, { 1, 20, 5, 3.0 },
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

// Exact as well: a long signal in consecutive calls that carry on from each other (each call's
// span starts window - 1 samples before its first new sample), with fresh starts in between and
// signed or magnitude input, matches the brute-force maximum of every window.
TEST (QNTConsecMaxMag, ContinuingCallsMatchBruteForce)
{
    struct Case
    {
        unsigned window;
        std::vector<unsigned> counts;
        unsigned freshAt; // call index that starts afresh (besides the first)
        bool magnitudes;
    };

    const Case cases[] = {
        { 1, { 5, 7, 1, 64 }, 2, false },           { 2, { 1, 1, 1, 3, 9 }, 3, true },
        { 557, { 512, 512, 512, 100, 1, 512 }, 4, true }, { 278, { 512, 37, 512, 512 }, 99, false },
        { 64, { 200, 13, 64, 65, 1 }, 1, false },   { 1000, { 999, 999, 1 }, 99, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "window " << c.window << ", magnitudes in " << c.magnitudes);
        unsigned total = c.window - 1;

        for (const auto n : c.counts)
            total += n;

        auto x = randomSignal<double> (total, c.window * 17u + total);

        if (c.magnitudes)
            for (auto& v : x)
                v = std::abs (v);

        QNTConsecMaxMag<double> detector (1000, 1000 + 1000);
        detector.inputIsMagnitude = c.magnitudes;
        unsigned start = 0;

        for (unsigned call = 0; call < c.counts.size(); ++call)
        {
            const auto n = c.counts[call];
            detector.processContinuing (x.data() + start, c.window, n, call != 0 && call != c.freshAt);

            for (unsigned k = 0; k < n; ++k)
                ASSERT_EQ (detector.output[k], bruteForceMaxMag (x, start + k, c.window)) << "call " << call << ", output " << k;

            start += n;
        }
    }
}
