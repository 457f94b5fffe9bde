#pragma once

// The 512-bit lanes of QNTAVX512F, for its widened kernels and its queries. Compiled only in files
// built with -mavx512f -mavx2 -mfma: nothing here may need an AVX-512 extension beyond the
// Foundation, so bit operations on float lanes go through the integer forms (vpandd, vpxord) and
// comparisons give opmasks. Each vector operation has a scalar twin of the same name; both round
// every operation by itself, and the fused steps are the only ones rounded once.

#include <cmath>
#include <cstdint>
#include <immintrin.h>

namespace qnt_avx512f
{
template <typename T> struct Lanes;

/** float lanes: 16 per vector, 64-byte alignment. */
template <> struct Lanes<float>
{
    using V = __m512;
    static constexpr unsigned int count = 16;
    static constexpr unsigned int alignment = 64;
    static V load (const float* p) { return _mm512_load_ps (p); }
    static V loadu (const float* p) { return _mm512_loadu_ps (p); }
    static void store (float* p, V v) { _mm512_store_ps (p, v); }
    static void storeu (float* p, V v) { _mm512_storeu_ps (p, v); }
    static V set1 (float x) { return _mm512_set1_ps (x); }
    static V zero() { return _mm512_setzero_ps(); }
};

/** double lanes: 8 per vector, 64-byte alignment. */
template <> struct Lanes<double>
{
    using V = __m512d;
    static constexpr unsigned int count = 8;
    static constexpr unsigned int alignment = 64;
    static V load (const double* p) { return _mm512_load_pd (p); }
    static V loadu (const double* p) { return _mm512_loadu_pd (p); }
    static void store (double* p, V v) { _mm512_store_pd (p, v); }
    static void storeu (double* p, V v) { _mm512_storeu_pd (p, v); }
    static V set1 (double x) { return _mm512_set1_pd (x); }
    static V zero() { return _mm512_setzero_pd(); }
};

/** True when the address is a multiple of 64 bytes. */
inline bool isAligned (const void* p) { return (reinterpret_cast<std::uintptr_t> (p) & (64u - 1u)) == 0; }

inline __m512 add (__m512 a, __m512 b) { return _mm512_add_ps (a, b); }
inline __m512d add (__m512d a, __m512d b) { return _mm512_add_pd (a, b); }
inline float add (float a, float b) { return a + b; }
inline double add (double a, double b) { return a + b; }
inline __m512 sub (__m512 a, __m512 b) { return _mm512_sub_ps (a, b); }
inline __m512d sub (__m512d a, __m512d b) { return _mm512_sub_pd (a, b); }
inline float sub (float a, float b) { return a - b; }
inline double sub (double a, double b) { return a - b; }
inline __m512 mul (__m512 a, __m512 b) { return _mm512_mul_ps (a, b); }
inline __m512d mul (__m512d a, __m512d b) { return _mm512_mul_pd (a, b); }
inline float mul (float a, float b) { return a * b; }
inline double mul (double a, double b) { return a * b; }
inline __m512 div (__m512 a, __m512 b) { return _mm512_div_ps (a, b); }
inline __m512d div (__m512d a, __m512d b) { return _mm512_div_pd (a, b); }
inline float div (float a, float b) { return a / b; }
inline double div (double a, double b) { return a / b; }

// max(a, b) is a when a > b, else b; min(a, b) is a when a < b, else b: the second operand wins ties and NaN.
inline __m512 max (__m512 a, __m512 b) { return _mm512_max_ps (a, b); }
inline __m512d max (__m512d a, __m512d b) { return _mm512_max_pd (a, b); }
inline float max (float a, float b) { return a > b ? a : b; }
inline double max (double a, double b) { return a > b ? a : b; }
inline __m512 min (__m512 a, __m512 b) { return _mm512_min_ps (a, b); }
inline __m512d min (__m512d a, __m512d b) { return _mm512_min_pd (a, b); }
inline float min (float a, float b) { return a < b ? a : b; }
inline double min (double a, double b) { return a < b ? a : b; }

// Sign-bit operations through the integer forms (vandps/vxorps on zmm are AVX-512DQ).
inline __m512 abs (__m512 a)
{
    return _mm512_castsi512_ps (_mm512_and_epi32 (_mm512_castps_si512 (a), _mm512_set1_epi32 (0x7FFFFFFF)));
}
inline __m512d abs (__m512d a)
{
    return _mm512_castsi512_pd (_mm512_and_epi64 (_mm512_castpd_si512 (a), _mm512_set1_epi64 (0x7FFFFFFFFFFFFFFFll)));
}
inline float abs (float a) { return std::fabs (a); }
inline double abs (double a) { return std::fabs (a); }
inline __m512 neg (__m512 a)
{
    return _mm512_castsi512_ps (
        _mm512_xor_epi32 (_mm512_castps_si512 (a), _mm512_set1_epi32 (static_cast<int> (0x80000000u))));
}
inline __m512d neg (__m512d a)
{
    return _mm512_castsi512_pd (
        _mm512_xor_epi64 (_mm512_castpd_si512 (a), _mm512_set1_epi64 (static_cast<long long> (0x8000000000000000ull))));
}
inline float neg (float a) { return -a; }
inline double neg (double a) { return -a; }

// Rounding toward zero without touching MXCSR's rounding mode.
inline __m512 trunc (__m512 a) { return _mm512_roundscale_ps (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m512d trunc (__m512d a) { return _mm512_roundscale_pd (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline float trunc (float a) { return std::trunc (a); }
inline double trunc (double a) { return std::trunc (a); }

// Comparisons give an opmask (vector) or a bool (scalar twin); unordered is false.
inline __mmask16 cmpGE (__m512 a, __m512 b) { return _mm512_cmp_ps_mask (a, b, _CMP_GE_OQ); }
inline __mmask8 cmpGE (__m512d a, __m512d b) { return _mm512_cmp_pd_mask (a, b, _CMP_GE_OQ); }
inline bool cmpGE (float a, float b) { return a >= b; }
inline bool cmpGE (double a, double b) { return a >= b; }

/** Lane-wise choice: whereTrue where the mask is set, else whereFalse. */
inline __m512 select (__mmask16 mask, __m512 whereTrue, __m512 whereFalse)
{
    return _mm512_mask_blend_ps (mask, whereFalse, whereTrue);
}
inline __m512d select (__mmask8 mask, __m512d whereTrue, __m512d whereFalse)
{
    return _mm512_mask_blend_pd (mask, whereFalse, whereTrue);
}
inline float select (bool mask, float whereTrue, float whereFalse) { return mask ? whereTrue : whereFalse; }
inline double select (bool mask, double whereTrue, double whereFalse) { return mask ? whereTrue : whereFalse; }

// Fused steps, each rounded once: fma = a * b + c, fnma = c - a * b, fms = a * b - c.
inline __m512 fma (__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps (a, b, c); }
inline __m512d fma (__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd (a, b, c); }
inline float fma (float a, float b, float c) { return std::fma (a, b, c); }
inline double fma (double a, double b, double c) { return std::fma (a, b, c); }
inline __m512 fnma (__m512 a, __m512 b, __m512 c) { return _mm512_fnmadd_ps (a, b, c); }
inline __m512d fnma (__m512d a, __m512d b, __m512d c) { return _mm512_fnmadd_pd (a, b, c); }
inline float fnma (float a, float b, float c) { return std::fma (-a, b, c); }
inline double fnma (double a, double b, double c) { return std::fma (-a, b, c); }
inline __m512 fms (__m512 a, __m512 b, __m512 c) { return _mm512_fmsub_ps (a, b, c); }
inline __m512d fms (__m512d a, __m512d b, __m512d c) { return _mm512_fmsub_pd (a, b, c); }
inline float fms (float a, float b, float c) { return std::fma (a, b, -c); }
inline double fms (double a, double b, double c) { return std::fma (a, b, -c); }

// The processor's truncating conversion: NaN and values out of range give -2^31.
inline int truncateToInt (float x) { return _mm_cvtt_ss2si (_mm_set_ss (x)); }
inline int truncateToInt (double x) { return _mm_cvttsd_si32 (_mm_set_sd (x)); }
inline __m512i truncateToInt (__m512 x) { return _mm512_cvttps_epi32 (x); }
inline __m256i truncateToInt (__m512d x) { return _mm512_cvttpd_epi32 (x); }

/** Broadcast for generic code: splat<T> (x) has the vector type of T. */
template <typename T> inline typename Lanes<T>::V splat (T x) { return Lanes<T>::set1 (x); }
} // namespace qnt_avx512f
