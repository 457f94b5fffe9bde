#include "product/QNTConsecMaxMag.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>

template <typename T>
QNTConsecMaxMag<T>::QNTConsecMaxMag (unsigned maxOutputs, unsigned maxSpan)
    : QNTConsec<T> (maxOutputs), magnitudes (maxSpan, true), backward (maxSpan, true)
{
}

template <typename T>
void QNTConsecMaxMag<T>::describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept
{
    T const* mag = x;

    if (! inputIsMagnitude)
    {
        vQNT_simd->vAbs (x, magnitudes.data(), span);
        mag = magnitudes.data();
    }

    // Anchors at a_j = (j + 1) · window − 1: window k holds exactly the anchor of j = k / window,
    // and splits there into a part ending at the anchor (a backward run down from it) and a part
    // starting at it (a forward run up from it). Only the backward runs of windows 0 … n − 1 and
    // the forward runs over the last n samples are needed, about 2n + window steps in all.
    T* bwd = backward.data();

    for (unsigned start = 0; start < n; start += window)
        vQNT_simd->vRunMaxDown (mag + start, bwd + start, window);

    T* out = this->output.data();

    for (unsigned k = 0; k < n; k += window)
        vQNT_simd->vRunMaxUp (mag + k + window - 1, bwd + k, out + k, std::min (window, n - k));
}

template class QNTConsecMaxMag<double>;
