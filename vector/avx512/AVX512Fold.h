#pragma once

// The lane sum of the widened reductions and decimators: the upper half of the vector is first added
// onto the lower half (lane k plus lane k + L/2), then the half-width lanes are added as the pairwise
// tree of the 256-bit classes. This is not a pairwise tree over all 16 (or 8) lanes, on purpose: it
// keeps the combination step of the fused classes after one extra fold. Include after AVX512Lanes.h.
// Computed in registers: the halves by 64x4 extracts (the 32x8 one is AVX-512DQ), in their
// zero-masking form with every lane kept, because GCC 12's plain form and its 512-to-256 casts warn
// of an uninitialised operand; the tree by horizontal adds, whose pairs are exactly the tree's.

namespace qnt_avx512f
{
inline float foldedLaneSum (__m512 v)
{
    const __m256 lower = _mm256_castpd_ps (_mm512_maskz_extractf64x4_pd (0xF, _mm512_castps_pd (v), 0));
    const __m256 upper = _mm256_castpd_ps (_mm512_maskz_extractf64x4_pd (0xF, _mm512_castps_pd (v), 1));
    const __m256 folded = _mm256_add_ps (lower, upper);
    const __m256 pairs = _mm256_hadd_ps (folded, folded); // w0+w1, w2+w3 | w4+w5, w6+w7
    const __m256 quads = _mm256_hadd_ps (pairs, pairs);   // (w0+w1)+(w2+w3) | (w4+w5)+(w6+w7)
    return _mm_cvtss_f32 (_mm_add_ss (_mm256_castps256_ps128 (quads), _mm256_extractf128_ps (quads, 1)));
}

inline double foldedLaneSum (__m512d v)
{
    const __m256d folded =
        _mm256_add_pd (_mm512_maskz_extractf64x4_pd (0xF, v, 0), _mm512_maskz_extractf64x4_pd (0xF, v, 1));
    const __m256d pairs = _mm256_hadd_pd (folded, folded); // w0+w1 | w2+w3
    return _mm_cvtsd_f64 (_mm_add_sd (_mm256_castpd256_pd128 (pairs), _mm256_extractf128_pd (pairs, 1)));
}

template <typename T> inline T foldedLaneSum (typename Lanes<T>::V v) { return foldedLaneSum (v); }
} // namespace qnt_avx512f
