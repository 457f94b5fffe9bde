#include "product/detection/QNTConsecRms.h"

#include "product/detection/QNTConsecRmsAVX2.h"
#include "product/gain/QNTExp.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <functional>
#include <type_traits>

template <typename T>
QNTConsecRms<T>::QNTConsecRms (unsigned maxOutputs, unsigned maxSpan)
    : QNTConsec<T> (maxOutputs), squares (maxSpan, true)
{
}

namespace
{
/** out[0] = first; out[k] = out[k − 1] + (sq[k − 1 + window] − sq[k − 1]) for k = 1 … n − 1: the running
    window sum, each step adding the difference of the square entering and the square leaving, as
    one sum carried from sample to sample would. The differences do not depend on each other and
    are taken as one vector pass; only the additions stay in a chain.
*/
template <typename T> void runningSums (T const* sq, unsigned window, T first, T* out, unsigned n) noexcept
{
    out[0] = first;

    if (n < 2)
        return;

    vQNT_simd->vSub (sq + window, sq, out + 1, n - 1);

    T sum = first;

    for (unsigned k = 1; k < n; ++k)
    {
        sum += out[k];
        out[k] = sum;
    }
}

/** out[k] = sqrt (max (out[k], 0) × scale). A running sum can dip a rounding error below zero
    after a loud passage; the mean square cannot, and the root of a negative would poison the gain
    computer. The maximum keeps a NaN as std::max (sum, 0) does.
*/
void rootsOfMeans (double* out, double scale, unsigned n) noexcept
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d factor = _mm_set1_pd (scale);
    const auto root = [&] (double* p)
    { _mm_storeu_pd (p, _mm_sqrt_pd (_mm_mul_pd (_mm_max_pd (zero, _mm_loadu_pd (p)), factor))); };
    double* const end = out + n;

    for (; end - out >= 4; out += 4)
    {
        root (out);
        root (out + 2);
    }

    for (; out < end; ++out)
        *out = std::sqrt (std::max (*out, 0.0) * scale);
}

/** The two running window sums of processPair in the two lanes of one register, each taken to its
    root as it is formed: sums[k] = sums[k − 1] + (sq[k − 1 + window] − sq[k − 1]) per lane, the
    same operations in the same order as runningSums and rootsOfMeans, without the passes over
    memory between them.
*/
void pairedRoots (double const* sq, unsigned window, double sum, double scale, double* out, double const* otherSq,
                  unsigned otherWindow, double otherSum, double otherScale, double* otherOut, unsigned n) noexcept
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d factor = _mm_setr_pd (scale, otherScale);
    __m128d sums = _mm_setr_pd (sum, otherSum);

    const auto emit = [&] (unsigned k)
    {
        const __m128d root = _mm_sqrt_pd (_mm_mul_pd (_mm_max_pd (zero, sums), factor));
        _mm_storel_pd (out + k, root);
        _mm_storeh_pd (otherOut + k, root);
    };

    emit (0);

    // Pointers rather than unsigned offsets: the offsets' wrap-around would make each step work
    // out its addresses afresh.
    double const* entering = sq + window;
    double const* otherEntering = otherSq + otherWindow;

    for (unsigned k = 1; k < n; ++k, ++sq, ++otherSq, ++entering, ++otherEntering)
    {
        sums = _mm_add_pd (sums, _mm_sub_pd (_mm_setr_pd (*entering, *otherEntering), _mm_setr_pd (*sq, *otherSq)));
        emit (k);
    }
}
} // namespace

template <typename T> void QNTConsecRms<T>::describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept
{
    T* sq = squares.data();
    T* out = this->output.data();

    vQNT_simd->vSq (x, sq, span);

    const T scale = (doubled ? T (2) : T (1)) / T (window);
    T sum = 0;

    for (unsigned i = 0; i < window; ++i)
        sum += sq[i];

    runningSums (sq, window, sum, out, n);
    rootsOfMeans (out, scale, n);
}

template <typename T>
void QNTConsecRms<T>::processPair (T const* x, unsigned window, QNTConsecRms& other, T const* otherX,
                                   unsigned otherWindow, unsigned n) noexcept
{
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

    vQNT_simd->vSq (x, sq, window + n - 1);

    // The limiter's second stage reads the tail of the first stage's span: its squares are
    // already there.
    const std::less<T const*> before;

    if (!before (otherX, x) && !before (x + window + n - 1, otherX + otherWindow + n - 1))
        otherSq = sq + (otherX - x);
    else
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

    pairedRoots (sq, window, sum, scale, out, otherSq, otherWindow, otherSum, otherScale, otherOut, n);
}

template <typename T>
void QNTConsecRms<T>::processLanes (QNTConsecRms* const* detectors, T const* const* x, const unsigned* windows,
                                    unsigned count, unsigned n) noexcept
{
    if (n == 0 || count == 0)
        return;

    const bool windowsValid = std::all_of (windows, windows + count, [] (unsigned w) { return w > 0; });

    if constexpr (std::is_same_v<T, double>)
    {
        if (windowsValid && count <= 4 && QNTExp::form() == QNTExp::Form::avx2)
        {
            double scales[4];
            double* outputs[4];

            for (unsigned r = 0; r < count; ++r)
            {
                scales[r] = (detectors[r]->doubled ? 2.0 : 1.0) / static_cast<double> (windows[r]);
                outputs[r] = detectors[r]->output.data();
            }

            QNTConsecRmsAVX2::roots (x, windows, scales, outputs, count, n);
            return;
        }
    }

    unsigned r = 0;

    for (; r + 1 < count; r += 2)
        detectors[r]->processPair (x[r], windows[r], *detectors[r + 1], x[r + 1], windows[r + 1], n);

    if (r < count)
        detectors[r]->process (x[r], windows[r], n);
}

template class QNTConsecRms<double>;
