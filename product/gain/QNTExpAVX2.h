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
    // The shift carries 2^11 in its low bits, so that t << 52 below also flips the sign bit.
    const __m256d shift = _mm256_set1_pd (QNTExp::roundingShift + 2048.0);
    const __m256d t = _mm256_add_pd (_mm256_mul_pd (x, _mm256_set1_pd (QNTExp::invLn2)), shift);
    const __m256d k = _mm256_sub_pd (t, shift);
    const __m256d hi = _mm256_sub_pd (x, _mm256_mul_pd (k, _mm256_set1_pd (QNTExp::ln2Hi)));
    const __m256d lo = _mm256_mul_pd (k, _mm256_set1_pd (QNTExp::ln2Lo));
    const __m256d r = _mm256_sub_pd (hi, lo);
    const __m256d rr = _mm256_mul_pd (r, r);

    __m256d poly = _mm256_add_pd (_mm256_mul_pd (rr, _mm256_set1_pd (QNTExp::p5)), _mm256_set1_pd (QNTExp::p4));
    poly = _mm256_add_pd (_mm256_mul_pd (rr, poly), _mm256_set1_pd (QNTExp::p3));
    poly = _mm256_add_pd (_mm256_mul_pd (rr, poly), _mm256_set1_pd (QNTExp::p2));
    poly = _mm256_add_pd (_mm256_mul_pd (rr, poly), _mm256_set1_pd (QNTExp::p1));
    const __m256d c = _mm256_sub_pd (r, _mm256_mul_pd (rr, poly));

    // The scalar code's quotient q = r c / (2 - c) and y = 1 - ((lo - q) - hi), each with the sign
    // turned (a - b and b - a round to opposite numbers), so that every constant can stay an
    // operand in memory: -q = r c / (c - 2) and -y = ((lo + (-q)) - hi) - 1.
    const __m256d minusQuotient = _mm256_div_pd (_mm256_mul_pd (r, c), _mm256_add_pd (c, _mm256_set1_pd (-2.0)));
    const __m256d minusY = _mm256_sub_pd (_mm256_sub_pd (_mm256_add_pd (lo, minusQuotient), hi), _mm256_set1_pd (1.0));

    // t holds 2^11 + k in its low mantissa bits: shifted to the top, it adds k to the exponent of
    // -y and turns its sign back. y lies in [0.7, 1.42), so that gives the scalar code's product
    // y × 2^k wherever that is a normal number, which the bound on k below makes sure of.
    __m256d result = _mm256_castsi256_pd (
        _mm256_add_epi64 (_mm256_castpd_si256 (minusY), _mm256_slli_epi64 (_mm256_castpd_si256 (t), 52)));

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
