#include "product/detection/QNTConsecMaxMag.h"

#include "product/detection/QNTConsecMaxMagAVX2.h"
#include "product/gain/QNTExp.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <emmintrin.h>
#include <type_traits>

template <typename T>
QNTConsecMaxMag<T>::QNTConsecMaxMag (unsigned maxOutputs, unsigned maxSpan)
    : QNTConsec<T> (maxOutputs), magnitudes (maxSpan, true), backward (maxSpan, true)
{
}

template <typename T>
void QNTConsecMaxMag<T>::describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept
{
    T const* mag = x;

    if (!inputIsMagnitude)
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

template <typename T>
bool QNTConsecMaxMag<T>::scaledLog (double* out, unsigned n, double scale, double above) const noexcept
{
    static_assert (std::is_same_v<T, double>);
    const double* x = this->output.data();

    if (QNTExp::form() == QNTExp::Form::avx2)
        return QNTConsecMaxMagAVX2::scaledLog (x, out, n, scale, above);

    bool over = false;
    // Indices of the machine's width: the scan addresses its loads and stores without conversions.
    const std::size_t count = n;
    std::size_t i = 0;

    while (i < count)
    {
        const double value = x[i];
        const double level = std::log (value) * scale;
        over = over || level > above;
        out[i++] = level;

        // The run goes on while the samples equal its first (a NaN ends it at once, as it should:
        // each NaN gets a logarithm of its own).
        const __m128d same = _mm_set1_pd (value);
        const __m128d fill = _mm_set1_pd (level);

        const auto equal = [&] (std::size_t at) { return _mm_cmpeq_pd (_mm_loadu_pd (x + at), same); };

        for (; i + 8 <= count; i += 8)
        {
            const __m128d first = _mm_and_pd (equal (i), equal (i + 2));
            const __m128d second = _mm_and_pd (equal (i + 4), equal (i + 6));

            if (_mm_movemask_pd (_mm_and_pd (first, second)) != 3)
                break;

            for (std::size_t j = 0; j < 8; j += 2)
                _mm_storeu_pd (out + i + j, fill);
        }

        for (; i < count && x[i] == value; ++i)
            out[i] = level;
    }

    return over;
}

template class QNTConsecMaxMag<double>;
