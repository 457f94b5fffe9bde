#pragma once

// Include only from sources compiled with -mavx2 (product/CMakeLists.txt gives them the flag).

#include "product/gain/QNTExp.h"

#include <immintrin.h>

/** exp of four doubles, bit for bit QNTExp::exp of each: the straight path in the vector unit,
    and lanes outside QNTExp's fast range (NaN, overflow, results that are not normal numbers)
    through the scalar code.
*/
inline __m256d qntExp4 (__m256d x) noexcept
{
    const __m256d shift = _mm256_set1_pd (QNTExp::roundingShift);
    const __m256d t = _mm256_add_pd (_mm256_mul_pd (x, _mm256_set1_pd (QNTExp::invLn2)), shift);
    const __m256d k = _mm256_sub_pd (t, shift);
    const __m256d hi = _mm256_sub_pd (x, _mm256_mul_pd (k, _mm256_set1_pd (QNTExp::ln2Hi)));
    const __m256d lo = _mm256_mul_pd (k, _mm256_set1_pd (QNTExp::ln2Lo));
    const __m256d r = _mm256_sub_pd (hi, lo);
    const __m256d rr = _mm256_mul_pd (r, r);

    __m256d poly = _mm256_add_pd (_mm256_set1_pd (QNTExp::p4), _mm256_mul_pd (rr, _mm256_set1_pd (QNTExp::p5)));
    poly = _mm256_add_pd (_mm256_set1_pd (QNTExp::p3), _mm256_mul_pd (rr, poly));
    poly = _mm256_add_pd (_mm256_set1_pd (QNTExp::p2), _mm256_mul_pd (rr, poly));
    poly = _mm256_add_pd (_mm256_set1_pd (QNTExp::p1), _mm256_mul_pd (rr, poly));
    const __m256d c = _mm256_sub_pd (r, _mm256_mul_pd (rr, poly));

    const __m256d quotient = _mm256_div_pd (_mm256_mul_pd (r, c), _mm256_sub_pd (_mm256_set1_pd (2.0), c));
    const __m256d y = _mm256_sub_pd (_mm256_set1_pd (1.0), _mm256_sub_pd (_mm256_sub_pd (lo, quotient), hi));

    // t holds k in its low mantissa bits and y lies in [0.7, 1.42): adding k << 52 to y's bits is the
    // product y × 2^k while that is a normal number, which the bound on k below makes sure of.
    __m256d result = _mm256_castsi256_pd (
        _mm256_add_epi64 (_mm256_castpd_si256 (y), _mm256_slli_epi64 (_mm256_castpd_si256 (t), 52)));

    // NaN, infinities and every k beyond ±1020 (x beyond about ±707) go through the scalar code,
    // which takes this very path for the finite x up to its own, wider fast range.
    const __m256d outside = _mm256_cmp_pd (_mm256_andnot_pd (_mm256_set1_pd (-0.0), k),
                                           _mm256_set1_pd (QNTExp::largestVectorK), _CMP_NLE_UQ);

    if (!_mm256_testz_pd (outside, outside)) [[unlikely]]
    {
        alignas (32) double lanes[4];
        _mm256_store_pd (lanes, x);

        for (auto& lane : lanes)
            lane = QNTExp::exp (lane);

        result = _mm256_load_pd (lanes);
    }

    return result;
}
