#include "product/QNTConsecMaxMag.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>

namespace
{
std::uint64_t powerOfTwoAtLeast (std::uint64_t n)
{
    std::uint64_t size = 1;

    while (size < n)
        size *= 2;

    return size;
}
} // namespace

template <typename T>
QNTConsecMaxMag<T>::QNTConsecMaxMag (unsigned maxOutputs, unsigned maxSpan)
    : QNTConsec<T> (maxOutputs), magnitudes (maxSpan, true),
      candidatePositions (powerOfTwoAtLeast (std::uint64_t (maxSpan) + 1), 0),
      candidateValues (static_cast<unsigned> (powerOfTwoAtLeast (std::uint64_t (maxSpan) + 1)), true),
      ringMask (powerOfTwoAtLeast (std::uint64_t (maxSpan) + 1) - 1), forward (maxSpan, true), backward (maxSpan, true)
{
}

template <typename T>
void QNTConsecMaxMag<T>::push (T value) noexcept
{
    // A candidate no larger than a newer value can never be a window's maximum again.
    while (back != front && ! (candidateValues[static_cast<unsigned> ((back - 1) & ringMask)] > value))
        --back;

    candidatePositions[back & ringMask] = nextPosition++;
    candidateValues[static_cast<unsigned> (back & ringMask)] = value;
    ++back;
}

template <typename T>
void QNTConsecMaxMag<T>::processContinuing (T const* x, unsigned window, unsigned n, bool continues) noexcept
{
    if (window == 0 || n == 0)
        return;

    const auto magnitude = [this] (T v) { return inputIsMagnitude ? v : std::abs (v); };

    if (! continues)
    {
        front = back = nextPosition = 0;

        for (unsigned i = 0; i + 1 < window; ++i)
            push (magnitude (x[i]));
    }

    T* out = this->output.data();

    for (unsigned k = 0; k < n; ++k)
    {
        push (magnitude (x[window - 1 + k]));

        // The window of output k starts window − 1 samples before the one just pushed.
        const auto windowStart = nextPosition - window;

        while (candidatePositions[front & ringMask] < windowStart)
            ++front;

        out[k] = candidateValues[static_cast<unsigned> (front & ringMask)];
    }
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
