/*
 * Computes the root-mean-square of each sliding window from a running sum of squares: the first
 * window's squares are summed once, and every later window adds the sample entering and subtracts
 * the one leaving, so each result costs one step whatever the window length. The doubled flag
 * multiplies the mean square by 2. processPair runs two such detectors over the same count of
 * windows in one loop.
 */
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

    // Squares all n + window − 1 samples up front; the loop below then only reads from squares.
    vQNT_simd->vSq (x, sq, span);

    const T scale = (doubled ? T (2) : T (1)) / T (window);
    T sum = 0;

    for (unsigned i = 0; i < window; ++i)
        sum += sq[i];

    // The loop breaks right after the last output, so it never reads sq[n − 1 + window], which
    // lies past the span. Example: window 3, n 2 gives out[0] from sq[0..2], then adds sq[3] and
    // drops sq[0] for out[1].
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

template <typename T>
void QNTConsecRms<T>::processPair (T const* x, unsigned window, QNTConsecRms& other, T const* otherX, unsigned otherWindow,
                                   unsigned n) noexcept
{
    // A zero window or count falls back on each detector's own process, which handles these cases.
    if (window == 0 || otherWindow == 0 || n == 0)
    {
        this->process (x, window, n);
        other.process (otherX, otherWindow, n);
        return;
    }

    T* sq = squares.data();
    T* otherSq = other.squares.data();
    T* out = this->output.data();
    T* otherOut = other.output.data();

    // Each detector squares only its own span, window + n − 1 samples.
    vQNT_simd->vSq (x, sq, window + n - 1);
    vQNT_simd->vSq (otherX, otherSq, otherWindow + n - 1);

    const T scale = (doubled ? T (2) : T (1)) / T (window);
    const T otherScale = (other.doubled ? T (2) : T (1)) / T (otherWindow);
    T sum = 0;
    T otherSum = 0;

    // Each sum adds its own squares in their own order, as process does.
    const unsigned common = std::min (window, otherWindow);

    for (unsigned i = 0; i < common; ++i)
    {
        sum += sq[i];
        otherSum += otherSq[i];
    }

    for (unsigned i = common; i < window; ++i)
        sum += sq[i];

    for (unsigned i = common; i < otherWindow; ++i)
        otherSum += otherSq[i];

    for (unsigned k = 0;; ++k)
    {
        out[k] = std::sqrt (std::max (sum, T (0)) * scale);
        otherOut[k] = std::sqrt (std::max (otherSum, T (0)) * otherScale);

        if (k + 1 == n)
            break;

        sum += sq[k + window] - sq[k];
        otherSum += otherSq[k + otherWindow] - otherSq[k];
    }
}

template class QNTConsecRms<double>;
