#include "product/QNTConsecRms.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>

template <typename T>
QNTConsecRms<T>::QNTConsecRms (unsigned maxOutputs, unsigned maxSpan)
    : QNTConsec<T> (maxOutputs), squares (maxSpan, true)
{
}

template <typename T>
void QNTConsecRms<T>::describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept
{
    T* sq = squares.data();
    T* out = this->output.data();

    vQNT_simd->vSq (x, sq, span);

    const T scale = (doubled ? T (2) : T (1)) / T (window);
    T sum = 0;

    for (unsigned i = 0; i < window; ++i)
        sum += sq[i];

    for (unsigned k = 0;; ++k)
    {
        // The running sum can dip a rounding error below zero after a loud passage; the mean
        // square cannot, and the root of a negative would poison the gain computer.
        out[k] = std::sqrt (std::max (sum, T (0)) * scale);

        if (k + 1 == n)
            break;

        sum += sq[k + window] - sq[k];
    }
}

template class QNTConsecRms<double>;
