#include "product/QNTConsecMaxMag.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>

template <typename T>
QNTConsecMaxMag<T>::QNTConsecMaxMag (unsigned maxOutputs, unsigned maxSpan)
    : QNTConsec<T> (maxOutputs), magnitudes (maxSpan, true), forward (maxSpan, true), backward (maxSpan, true)
{
}

template <typename T>
void QNTConsecMaxMag<T>::describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept
{
    T* fwd = forward.data();
    T* bwd = backward.data();
    T const* mag = x;

    if (! inputIsMagnitude)
    {
        vQNT_simd->vAbs (x, magnitudes.data(), span);
        mag = magnitudes.data();
    }

    if (n <= window)
    {
        // Every window contains sample window − 1: a backward run down from it and a forward run
        // up from it cover all of them, half the work of the blocks below.
        const unsigned anchor = window - 1;
        T backwardRun = mag[anchor];
        T forwardRun = backwardRun;
        bwd[anchor] = backwardRun;
        fwd[anchor] = forwardRun;

        for (unsigned j = anchor; j-- > 0;)
        {
            backwardRun = std::max (mag[j], backwardRun);
            bwd[j] = backwardRun;
        }

        for (unsigned j = anchor + 1; j < span; ++j)
        {
            forwardRun = std::max (forwardRun, mag[j]);
            fwd[j] = forwardRun;
        }

        vQNT_simd->vMaxMag (bwd, fwd + (window - 1), this->output.data(), n);
        return;
    }

    for (unsigned start = 0; start < span; start += window)
    {
        const unsigned end = std::min (start + window, span);
        const unsigned last = end - 1;

        T forwardRun = mag[start];
        T backwardRun = mag[last];
        fwd[start] = forwardRun;
        bwd[last] = backwardRun;

        // The forward and backward runs are two independent chains of maxima, each waiting on its
        // previous step: stepping both in one loop, with the running values in registers, lets
        // the processor overlap them. Each takes its maxima in the same order with the same
        // operands as one run at a time would.
        for (unsigned j = 1; j <= last - start; ++j)
        {
            forwardRun = std::max (forwardRun, mag[start + j]);
            backwardRun = std::max (mag[last - j], backwardRun);
            fwd[start + j] = forwardRun;
            bwd[last - j] = backwardRun;
        }
    }

    // A window starting at k ends in the next block (or at that block's end): the backward run
    // covers its first part and the forward run its second part.
    vQNT_simd->vMaxMag (bwd, fwd + (window - 1), this->output.data(), n);
}

template class QNTConsecMaxMag<double>;
