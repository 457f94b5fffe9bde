#include "product/detection/QNTConsecRms.h"

#include "product/detection/QNTConsecRmsAVX2.h"
#include "product/gain/QNTExp.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <emmintrin.h>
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
    root as it is formed: sums[k] = sums[k − 1] + (x[k − 1 + window]² − x[k − 1]²) per lane, the
    same operations in the same order as runningSums over vSq's squares and rootsOfMeans, without
    the passes over memory between them. Two steps at a time: each detector's two differences are
    taken along its samples, then turned into lane order, and the roots back.
*/
void pairedRoots (double const* x, unsigned window, double sum, double scale, double* out, double const* otherX,
                  unsigned otherWindow, double otherSum, double otherScale, double* otherOut, unsigned n) noexcept
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d factor = _mm_setr_pd (scale, otherScale);
    __m128d sums = _mm_setr_pd (sum, otherSum);

    const auto root = [&] { return _mm_sqrt_pd (_mm_mul_pd (_mm_max_pd (zero, sums), factor)); };
    const auto difference = [] (__m128d entering, __m128d leaving)
    { return _mm_sub_pd (_mm_mul_pd (entering, entering), _mm_mul_pd (leaving, leaving)); };

    __m128d first = root();
    _mm_storel_pd (out, first);
    _mm_storeh_pd (otherOut, first);

    // Step k = j + 1 adds the square entering at x[window + j] and takes away the one leaving at
    // x[j]; its root goes to out[k]. One index of the machine's width addresses all six arrays.
    double const* entering = x + window;
    double const* otherEntering = otherX + otherWindow;
    double* const next = out + 1;
    double* const otherNext = otherOut + 1;
    std::size_t j = 0;

    for (; j + 3 <= n; j += 2)
    {
        const __m128d steps = difference (_mm_loadu_pd (entering + j), _mm_loadu_pd (x + j));
        const __m128d otherSteps = difference (_mm_loadu_pd (otherEntering + j), _mm_loadu_pd (otherX + j));
        sums = _mm_add_pd (sums, _mm_unpacklo_pd (steps, otherSteps));
        first = root();
        sums = _mm_add_pd (sums, _mm_unpackhi_pd (steps, otherSteps));
        const __m128d second = root();
        _mm_storeu_pd (next + j, _mm_unpacklo_pd (first, second));
        _mm_storeu_pd (otherNext + j, _mm_unpackhi_pd (first, second));
    }

    for (; j + 1 < n; ++j)
    {
        sums =
            _mm_add_pd (sums, difference (_mm_setr_pd (entering[j], otherEntering[j]), _mm_setr_pd (x[j], otherX[j])));
        const __m128d value = root();
        _mm_storel_pd (next + j, value);
        _mm_storeh_pd (otherNext + j, value);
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

    const T scale = (doubled ? T (2) : T (1)) / T (window);
    const T otherScale = (other.doubled ? T (2) : T (1)) / T (otherWindow);

    // Each sum adds its own squares in their own order, as process does: side by side as far as
    // the shorter window reaches, then each alone.
    const std::size_t common = std::min (window, otherWindow);
    __m128d sums = _mm_setzero_pd();
    std::size_t i = 0;

    // Two samples of each at a time, squared along each input and turned into lane order.
    const auto addTwo = [&] (std::size_t at)
    {
        const __m128d a = _mm_loadu_pd (x + at);
        const __m128d b = _mm_loadu_pd (otherX + at);
        const __m128d ownSquares = _mm_mul_pd (a, a);
        const __m128d otherSquares = _mm_mul_pd (b, b);
        sums = _mm_add_pd (sums, _mm_unpacklo_pd (ownSquares, otherSquares));
        sums = _mm_add_pd (sums, _mm_unpackhi_pd (ownSquares, otherSquares));
    };

    for (; i + 4 <= common; i += 4)
    {
        addTwo (i);
        addTwo (i + 2);
    }

    if (i + 2 <= common)
    {
        addTwo (i);
        i += 2;
    }

    if (i < common)
    {
        const __m128d both = _mm_setr_pd (x[i], otherX[i]);
        sums = _mm_add_pd (sums, _mm_mul_pd (both, both));
    }

    // The longer window goes on alone, still one square after the other.
    const auto goOn = [common] (T const* samples, std::size_t length, T sum) noexcept
    {
        std::size_t k = common;

        for (; k + 4 <= length; k += 4)
        {
            const __m128d early = _mm_loadu_pd (samples + k);
            const __m128d late = _mm_loadu_pd (samples + k + 2);
            const __m128d earlySquares = _mm_mul_pd (early, early);
            const __m128d lateSquares = _mm_mul_pd (late, late);
            sum += _mm_cvtsd_f64 (earlySquares);
            sum += _mm_cvtsd_f64 (_mm_unpackhi_pd (earlySquares, earlySquares));
            sum += _mm_cvtsd_f64 (lateSquares);
            sum += _mm_cvtsd_f64 (_mm_unpackhi_pd (lateSquares, lateSquares));
        }

        for (; k < length; ++k)
            sum += samples[k] * samples[k];

        return sum;
    };

    const T sum = goOn (x, window, _mm_cvtsd_f64 (sums));
    const T otherSum = goOn (otherX, otherWindow, _mm_cvtsd_f64 (_mm_unpackhi_pd (sums, sums)));

    pairedRoots (x, window, sum, scale, this->output.data(), otherX, otherWindow, otherSum, otherScale,
                 other.output.data(), n);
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
