#include "product/QNTConsecMaxMag.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>

template <typename T>
QNTConsecMaxMag<T>::QNTConsecMaxMag (unsigned maxOutputs, unsigned maxSpan)
    : QNTConsec<T> (maxOutputs), forward (maxSpan, true), backward (maxSpan, true)
{
}

template <typename T>
void QNTConsecMaxMag<T>::describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept
{
    T* fwd = forward.data();
    T* bwd = backward.data();

    vQNT_simd->vAbs (x, bwd, span);

    for (unsigned start = 0; start < span; start += window)
    {
        const unsigned end = std::min (start + window, span);

        fwd[start] = bwd[start];

        for (unsigned i = start + 1; i < end; ++i)
            fwd[i] = std::max (fwd[i - 1], bwd[i]);

        for (unsigned i = end - 1; i > start; --i)
            bwd[i - 1] = std::max (bwd[i - 1], bwd[i]);
    }

    // A window starting at k ends in the next block (or at that block's end): the backward run
    // covers its first part and the forward run its second part.
    vQNT_simd->vMaxMag (bwd, fwd + (window - 1), this->output.data(), n);
}

template class QNTConsecMaxMag<double>;
