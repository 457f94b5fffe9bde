/*
 * The AVX2 and FMA form of the whole link takes four elements at a time. It finds the two
 * magnitudes (the second optionally weighted) and their maximum. It then moves each magnitude
 * towards that maximum by share with one fused multiply-add. Up to three leftover elements use
 * std::fma, which keeps the same single rounding.
 */
#include "product/detection/QNT0007KeyLink.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>

namespace
{
// The fused multiply-adds need FMA beside the file's AVX2: every class that takes this form has it.
template <bool weighted>
__attribute__ ((target ("avx2,fma"))) void linkLoop (const double* first, const double* second, double weight,
                                                     double share, double* ownFirst, double* ownSecond,
                                                     unsigned count) noexcept
{
    const std::size_t n = count;
    const __m256d sign = _mm256_set1_pd (-0.0);
    const __m256d w = _mm256_set1_pd (weight);
    const __m256d s = _mm256_set1_pd (share);
    std::size_t i = 0;

    // Four lanes per step, unaligned loads and stores, so the pointers need no alignment.
    for (; i + 4 <= n; i += 4)
    {
        const __m256d a = _mm256_andnot_pd (sign, _mm256_loadu_pd (first + i));
        __m256d b = _mm256_andnot_pd (sign, _mm256_loadu_pd (second + i));

        if constexpr (weighted)
            b = _mm256_mul_pd (b, w);

        // The first unless the second is greater, as the vector library's max.
        const __m256d m = _mm256_max_pd (a, b);
        // fma (m − a, share, a) = a + share·(m − a), rounded once. Example: a 0.2, m 0.6, share
        // 0.25 gives 0.3.
        _mm256_storeu_pd (ownFirst + i, _mm256_fmadd_pd (_mm256_sub_pd (m, a), s, a));
        _mm256_storeu_pd (ownSecond + i, _mm256_fmadd_pd (_mm256_sub_pd (m, b), s, b));
    }

    // At most three elements remain. The scalar max and std::fma match the vector lanes bit for
    // bit.
    for (; i < n; ++i)
    {
        const double a = std::fabs (first[i]);
        const double b = weighted ? std::fabs (second[i]) * weight : std::fabs (second[i]);
        const double m = a > b ? a : b;
        ownFirst[i] = std::fma (m - a, share, a);
        ownSecond[i] = std::fma (m - b, share, b);
    }
}
} // namespace

void QNT0007KeyLink::linkAVX2 (const double* first, const double* second, bool weighted, double weight, double share,
                               double* ownFirst, double* ownSecond, unsigned n) noexcept
{
    // One branch per call. The weighting test is fixed in each template instance.
    if (weighted)
        linkLoop<true> (first, second, weight, share, ownFirst, ownSecond, n);
    else
        linkLoop<false> (first, second, weight, share, ownFirst, ownSecond, n);
}
