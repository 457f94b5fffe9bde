#pragma once

// Include only from sources compiled with -msse4.1 (product/CMakeLists.txt gives them the flag).

#include "product/gain/QNTExp.h"

#include <immintrin.h>

/** exp of two doubles, bit for bit QNTExp::exp of each: the two-lane twin of qntExp4
    (QNTExpAVX2.h), with the same operations in the same order. Internal linkage, so that no other
    source's copy of it can stand in for it.
*/
static inline __m128d qntExp2 (__m128d x) noexcept
{
    const __m128d shift = _mm_set1_pd (QNTExp::roundingShift + 2048.0);
    const __m128d t = _mm_add_pd (_mm_mul_pd (x, _mm_set1_pd (QNTExp::invLn2)), shift);
    const __m128d k = _mm_sub_pd (t, shift);
    const __m128d hi = _mm_sub_pd (x, _mm_mul_pd (k, _mm_set1_pd (QNTExp::ln2Hi)));
    const __m128d lo = _mm_mul_pd (k, _mm_set1_pd (QNTExp::ln2Lo));
    const __m128d r = _mm_sub_pd (hi, lo);
    const __m128d rr = _mm_mul_pd (r, r);

    __m128d poly = _mm_add_pd (_mm_mul_pd (rr, _mm_set1_pd (QNTExp::p5)), _mm_set1_pd (QNTExp::p4));
    poly = _mm_add_pd (_mm_mul_pd (rr, poly), _mm_set1_pd (QNTExp::p3));
    poly = _mm_add_pd (_mm_mul_pd (rr, poly), _mm_set1_pd (QNTExp::p2));
    poly = _mm_add_pd (_mm_mul_pd (rr, poly), _mm_set1_pd (QNTExp::p1));
    const __m128d c = _mm_sub_pd (r, _mm_mul_pd (rr, poly));

    const __m128d minusQuotient = _mm_div_pd (_mm_mul_pd (r, c), _mm_add_pd (c, _mm_set1_pd (-2.0)));
    const __m128d minusY = _mm_sub_pd (_mm_sub_pd (_mm_add_pd (lo, minusQuotient), hi), _mm_set1_pd (1.0));
    __m128d result =
        _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (minusY), _mm_slli_epi64 (_mm_castpd_si128 (t), 52)));

    // The lanes the four-lane code hands to the scalar code go there here too.
    const __m128d outside = _mm_cmpnle_pd (_mm_andnot_pd (_mm_set1_pd (-0.0), k), _mm_set1_pd (QNTExp::largestVectorK));

    if (!_mm_testz_si128 (_mm_castpd_si128 (outside), _mm_castpd_si128 (outside))) [[unlikely]]
    {
        alignas (16) double lanes[2];
        _mm_store_pd (lanes, x);

        for (auto& lane : lanes)
            lane = QNTExp::exp (lane);

        result = _mm_load_pd (lanes);
    }

    return result;
}
