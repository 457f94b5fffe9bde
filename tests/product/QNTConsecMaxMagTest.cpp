/*
 * Tests a sliding-window detector of largest magnitude against a direct scan. Output k must equal
 * the largest |x| over samples k … k + window − 1. This is checked for many window and count
 * pairs, for a single impulse, and for reads and writes that stay inside the span. Each test
 * builds its input, calls process once and compares every output.
 */
#include "product/QNTConsecMaxMag.h"
#include "product/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace corvane_product_test;

// Reference maximum of |x[i]| for i in [start, start + window). It starts from 0, so an all-zero
// window gives 0, which the impulse test relies on. It needs start + window ≤ x.size().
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

    // The pairs cover window 1, a single output, n below, equal to and above the window, and
    // window 4460 at the detector's largest span. Each pair needs window + n − 1 samples, e.g.
    // {4460, 512} reads 4971 of the 5460 allowed.
    const Case cases[] = {
        { 1, 64 }, { 2, 1 }, { 3, 100 }, { 7, 7 }, { 64, 65 }, { 128, 512 }, { 557, 512 }, { 278, 512 },
        { 4460, 64 }, { 4460, 512 }, { 300, 1 }, { 1000, 999 }, { 2, 513 }, { 5, 3 }, { 278, 557 }, { 4, 1000 },
    };

    for (const bool magnitudes : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "window " << c.window << ", n " << c.n << ", magnitudes in " << magnitudes);
            // The input has exactly window + n − 1 samples, so the last output's window ends on
            // the last sample. The seed mixes both numbers, so each case gets its own signal.
            auto x = randomSignal<double> (c.window + c.n - 1, c.window * 31u + c.n);

            if (magnitudes)
                for (auto& v : x)
                    v = std::abs (v);

            // One size serves every case: at most 1000 outputs and a span of 4460 + 1000, enough
            // for the largest pair.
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

    // The impulse sits at sample 0, so only output 0 sees it, or at 58 = window + n − 2, the last
    // sample, so only output 49 sees it. Negative heights check that the magnitude is taken.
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
            // Output k covers [k, k + window). For example, with window 16 and the impulse at 16,
            // outputs 1 … 16 show 1.0 and outputs 0 and 17 onward show 0.
            const bool contains = k <= c.position && c.position < k + c.window;
            EXPECT_EQ (detector.output[k], contains ? std::abs (c.height) : 0.0) << "output " << k;
        }
    }
}

TEST (QNTConsecMaxMag, ReadsOnlyItsSpanAndWritesOnlyItsOutputs)
{
    // The reference for output k reads at most sample window + n − 2, so it never touches the NaN
    // that the helper places just past the span.
    expectReadsOnlyItsSpan<QNTConsecMaxMag<double>> (
        [] (double output, std::vector<double> const& x, unsigned k, unsigned window)
        { EXPECT_EQ (output, bruteForceMaxMag (x, k, window)); });
}
