/*
 * The SSE2 form of the magnitude pass takes two elements at a time. It takes absolute values by
 * clearing the sign bit, optionally weights the second channel, then stores both magnitudes and
 * each one's distance below their maximum. A single element left at the end goes through scalar
 * code that makes the same choices, so every element gets the same bits.
 */
#include "product/detection/QNT0007KeyLink.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>

namespace
{
template <bool weighted>
void magnitudesLoop (const double* first, const double* second, double weight, double* ownFirst, double* ownSecond,
                     double* belowFirst, double* belowSecond, unsigned count) noexcept
{
    const std::size_t n = count;
    // -0.0 has only the sign bit set, so the and-not clears that bit alone and leaves |x|.
    const __m128d sign = _mm_set1_pd (-0.0);
    const __m128d w = _mm_set1_pd (weight);
    std::size_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        const __m128d a = _mm_andnot_pd (sign, _mm_loadu_pd (first + i));
        __m128d b = _mm_andnot_pd (sign, _mm_loadu_pd (second + i));

        if constexpr (weighted)
            b = _mm_mul_pd (b, w);

        // The first unless the second is greater, as the vector library's max.
        const __m128d m = _mm_max_pd (a, b);
        _mm_storeu_pd (ownFirst + i, a);
        _mm_storeu_pd (ownSecond + i, b);
        _mm_storeu_pd (belowFirst + i, _mm_sub_pd (m, a));
        _mm_storeu_pd (belowSecond + i, _mm_sub_pd (m, b));
    }

    // The paired loop leaves at most one element. a > b ? a : b picks as _mm_max_pd does,
    // returning b on a tie or a NaN.
    if (i < n)
    {
        const double a = std::fabs (first[i]);
        const double b = weighted ? std::fabs (second[i]) * weight : std::fabs (second[i]);
        const double m = a > b ? a : b;
        ownFirst[i] = a;
        ownSecond[i] = b;
        belowFirst[i] = m - a;
        belowSecond[i] = m - b;
    }
}
} // namespace

void QNT0007KeyLink::magnitudes (const double* first, const double* second, bool weighted, double weight,
                                 double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                 unsigned n) noexcept
{
    // Branching once here lets the template drop the weighting test from the loop.
    if (weighted)
        magnitudesLoop<true> (first, second, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
    else
        magnitudesLoop<false> (first, second, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
}
