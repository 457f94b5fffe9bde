/*
 * Computes exp over a block, four doubles per qntExp4 call, with the same bits as the scalar form.
 */
#include "product/gain/QNTExpAVX2.h"
#include "product/gain/QNTExpAVX2Entry.h"

void QNTExpAVX2Entry::exp (double const* x, double* y, unsigned n) noexcept
{
    unsigned i = 0;

    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd (y + i, qntExp4 (_mm256_loadu_pd (x + i)));

    for (; i < n; ++i)
        y[i] = QNTExp::exp (x[i]);
}
