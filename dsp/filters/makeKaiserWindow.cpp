#include "dsp/filters/makeKaiserWindow.h"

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

    // The full window's second half is the first one mirrored: computed on its own, u = 2r / m - 1
    // may round differently either side of the centre where long double is no wider than double
    // (as under valgrind), and a filter designed from it would lose its exact symmetry.
    const unsigned computed = half ? n : (n + 1) / 2;

    for (unsigned i = 0; i < computed; ++i)
    {
        const auto r = half ? static_cast<long double> (i) / 2.0L : static_cast<long double> (i);
        const auto u = 2.0L * r / m - 1.0L;
        const auto value = static_cast<double> (besselI0 (beta * std::sqrt (1.0L - u * u)) / denominator);

        window[n - 1 - i] = value;

        if (!half)
            window[i] = value;
    }
}
