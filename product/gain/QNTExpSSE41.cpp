/*
 * Computes exp over a block, two doubles per qntExp2 call; an odd last value uses QNTExp::exp.
 */
#include "product/gain/QNTExpSSE41.h"

void QNTExp::expSSE41 (double const* x, double* y, unsigned n) noexcept
{
    unsigned i = 0;

    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd (y + i, qntExp2 (_mm_loadu_pd (x + i)));

    for (; i < n; ++i)
        y[i] = QNTExp::exp (x[i]);
}
