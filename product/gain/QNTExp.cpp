#include "product/gain/QNTExp.h"

#include "product/gain/QNTExpAVX2Entry.h"
#include "vector/QNTSIMDChoice.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace
{
// exp (x) for the x with k = round (x / ln 2): y = exp (r) times 2^k, with 2^k applied in two
// steps where it is not a normal number by itself.
double scaled (double y, double k) noexcept
{
    const auto twoTo = [] (std::int64_t e)
    { return std::bit_cast<double> (static_cast<std::uint64_t> (e + 1023) << 52); };
    const auto ki = static_cast<std::int64_t> (k);

    if (ki > 1023)
        return y * 2.0 * twoTo (ki - 1);

    if (ki < -1021)
        return y * twoTo (ki + 1000) * twoTo (-1000);

    return y * twoTo (ki);
}
} // namespace

double QNTExp::exp (double x) noexcept
{
    if (!(x >= fastLowest && x <= fastHighest))
    {
        if (x != x)
            return x + x;

        if (x > 709.782712893383973096)
            return std::numeric_limits<double>::infinity();

        if (x < -745.13321910194110842)
            return 0.0;
    }

    // The same operations in the same order as the four-lane code.
    const double t = x * invLn2 + roundingShift;
    const double k = t - roundingShift;
    const double hi = x - k * ln2Hi;
    const double lo = k * ln2Lo;
    const double r = hi - lo;
    const double rr = r * r;
    const double c = r - rr * (p1 + rr * (p2 + rr * (p3 + rr * (p4 + rr * p5))));
    const double y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    return scaled (y, k);
}

void QNTExp::expScalar (double const* x, double* y, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        y[i] = exp (x[i]);
}

QNTExp::Form QNTExp::form() noexcept
{
    const int level = vQNT_heldLevel();

    if (level >= 8)
        return Form::avx2;

    return level >= 5 ? Form::sse41 : Form::scalar;
}

bool QNTExp::hasAVX2() noexcept { return form() == Form::avx2; }

void QNTExp::exp (double const* x, double* y, unsigned n) noexcept
{
    switch (form())
    {
        case Form::avx2:
            QNTExpAVX2Entry::exp (x, y, n);
            break;
        case Form::sse41:
            expSSE41 (x, y, n);
            break;
        case Form::scalar:
            expScalar (x, y, n);
            break;
    }
}
