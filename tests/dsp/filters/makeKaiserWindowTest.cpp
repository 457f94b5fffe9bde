/*
 * Checks makeKaiserWindow against an independently summed I0 series, for full symmetric windows
 * and for half windows that hold only the falling side from the centre. A slot one past n,
 * pre-filled with -1, must stay untouched, and full windows must be mirror-symmetric bit for bit.
 */
#include "dsp/filters/makeKaiserWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** I0 by its series to convergence, independently of the window code. */
double referenceI0 (double x)
{
    double sum = 1.0, term = 1.0;

    // Each term is the previous one times (x/2)^2 / k^2. The loop stops after 199 terms or once a
    // term falls below 1e-20 of the sum.
    for (int k = 1; k < 200 && term > 1e-20 * sum; ++k)
    {
        term *= (x / 2.0) * (x / 2.0) / (static_cast<double> (k) * static_cast<double> (k));
        sum += term;
    }

    return sum;
}
} // namespace

TEST (makeKaiserWindow, FullAndHalfWindows)
{
    struct Case
    {
        const char* name;
        unsigned n;
        bool half;
        double beta;
    };

    const Case cases[] = {
        {"odd full", 33, false, 8.0},
        {"even full", 16, false, 5.0},
        {"half", 20, true, 10.0},
        {"two-point half", 2, true, 4.0},
        {"beta zero is rectangular", 9, false, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<double> window (c.n + 1, -1.0);
        makeKaiserWindow (window.data(), c.n, c.half, c.beta);
        EXPECT_EQ (window[c.n], -1.0); // nothing past n

        // At u = ±1 the argument of I0 is 0 and I0 (0) = 1, so the edge value is 1 / I0 (beta).
        const auto edge = 1.0 / referenceI0 (c.beta);

        for (unsigned i = 0; i < c.n; ++i)
        {
            // Position in a symmetric window of m + 1 points: the half window is its falling half.
            const double m = c.half ? 2.0 * (c.n - 1) : c.n - 1.0;
            // For a half window of n = 20, m = 38 and position runs 19..38, so u goes from 0 up to
            // 1 and the peak comes first.
            const double position = c.half ? (c.n - 1.0) + i : i;
            // u runs from -1 at the first point of the full window to +1 at its last.
            const double u = 2.0 * position / m - 1.0;
            EXPECT_NEAR (window[i], referenceI0 (c.beta * std::sqrt (1.0 - u * u)) / referenceI0 (c.beta), 1e-13)
                << "index " << i;
        }

        if (c.half)
        {
            EXPECT_DOUBLE_EQ (window[0], 1.0);
            EXPECT_NEAR (window[c.n - 1], edge, 1e-15);
        }
        else
        {
            EXPECT_NEAR (window[0], edge, 1e-15);
            EXPECT_NEAR (window[c.n - 1], edge, 1e-15);

            if (c.n % 2 == 1)
            {
                // An odd full window has its centre at n / 2, where u = 0 and the value is exactly
                // 1.
                EXPECT_DOUBLE_EQ (window[c.n / 2], 1.0);
            }

            for (unsigned i = 0; i < c.n; ++i)
                EXPECT_EQ (window[i], window[c.n - 1 - i]) << "a linear-phase design needs every bit mirrored";
        }
    }
}

TEST (makeKaiserWindow, DegenerateLengths)
{
    double window[2] = {-1.0, -1.0};
    // A length of 0 writes nothing.
    makeKaiserWindow (window, 0, false, 8.0);
    EXPECT_EQ (window[0], -1.0);

    // One point is the centre of its window, not 0 / 0.
    makeKaiserWindow (window, 1, false, 8.0);
    EXPECT_EQ (window[0], 1.0);
    EXPECT_EQ (window[1], -1.0);
}
