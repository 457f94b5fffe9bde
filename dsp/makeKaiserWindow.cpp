#include "dsp/makeKaiserWindow.h"

#include <cmath>

namespace
{
// Modified Bessel function of the first kind, order 0, from its power series; 33 terms in extended
// precision are exact to double precision for every beta a filter design uses.
long double besselI0 (long double x)
{
    long double sum = 0.0L;
    long double term = 1.0L;
    const long double half = x / 2.0L;

    for (int k = 0; k <= 32; ++k)
    {
        if (k > 0)
            term *= half / static_cast<long double> (k);

        sum += term * term;
    }

    return sum;
}
} // namespace

void makeKaiserWindow (double* window, unsigned n, bool half, double beta)
{
    if (n == 0)
        return;

    // One point has no edges: its window is its centre. The general formula would divide 0 by 0.
    if (n == 1)
    {
        window[0] = 1.0;
        return;
    }

    const auto denominator = besselI0 (beta);
    const auto m = static_cast<long double> (n - 1);

    for (unsigned i = 0; i < n; ++i)
    {
        const auto r = half ? static_cast<long double> (i) / 2.0L : static_cast<long double> (i);
        const auto u = 2.0L * r / m - 1.0L;
        const auto value = static_cast<double> (besselI0 (beta * std::sqrt (1.0L - u * u)) / denominator);

        window[half ? n - 1 - i : i] = value;
    }
}
