#pragma once

// Lane operations of the SSE4.1 implementation, for the kernel templates in vector/kernels/.
// Everything lives in namespace qnt_sse41 so that no inline function or template compiled with this
// file's instruction-set flags is shared at link time with another implementation's copy.
// Each vector operation has a scalar twin of the same name, so one generic expression serves the
// vector body and the element-by-element tail; both round every operation by itself.

#include <cmath>
#include <cstdint>
#include <immintrin.h>

namespace qnt_sse41
{
template <typename T> struct Lanes;

/** float lanes: 4 per vector, 16-byte alignment. */
template <> struct Lanes<float>
{
    using V = __m128;
    static constexpr unsigned int count = 4;
    static constexpr unsigned int alignment = 16;
    static V load (const float* p) { return _mm_load_ps (p); }
    static V loadu (const float* p) { return _mm_loadu_ps (p); }
    static void store (float* p, V v) { _mm_store_ps (p, v); }
    static void storeu (float* p, V v) { _mm_storeu_ps (p, v); }
    static V set1 (float x) { return _mm_set1_ps (x); }
    static V zero() { return _mm_setzero_ps(); }
};

/** double lanes: 2 per vector, 16-byte alignment. */
template <> struct Lanes<double>
{
    using V = __m128d;
    static constexpr unsigned int count = 2;
    static constexpr unsigned int alignment = 16;
    static V load (const double* p) { return _mm_load_pd (p); }
    static V loadu (const double* p) { return _mm_loadu_pd (p); }
    static void store (double* p, V v) { _mm_store_pd (p, v); }
    static void storeu (double* p, V v) { _mm_storeu_pd (p, v); }
    static V set1 (double x) { return _mm_set1_pd (x); }
    static V zero() { return _mm_setzero_pd(); }
};

/** True when the address is a multiple of this implementation's alignment. */
inline bool isAligned (const void* p) { return (reinterpret_cast<std::uintptr_t> (p) & (16u - 1u)) == 0; }

inline __m128 add (__m128 a, __m128 b) { return _mm_add_ps (a, b); }
inline __m128d add (__m128d a, __m128d b) { return _mm_add_pd (a, b); }
inline float add (float a, float b) { return a + b; }
inline double add (double a, double b) { return a + b; }
inline __m128 sub (__m128 a, __m128 b) { return _mm_sub_ps (a, b); }
inline __m128d sub (__m128d a, __m128d b) { return _mm_sub_pd (a, b); }
inline float sub (float a, float b) { return a - b; }
inline double sub (double a, double b) { return a - b; }
inline __m128 mul (__m128 a, __m128 b) { return _mm_mul_ps (a, b); }
inline __m128d mul (__m128d a, __m128d b) { return _mm_mul_pd (a, b); }
inline float mul (float a, float b) { return a * b; }
inline double mul (double a, double b) { return a * b; }
inline __m128 div (__m128 a, __m128 b) { return _mm_div_ps (a, b); }
inline __m128d div (__m128d a, __m128d b) { return _mm_div_pd (a, b); }
inline float div (float a, float b) { return a / b; }
inline double div (double a, double b) { return a / b; }

// max(a, b) is a when a > b, else b; min(a, b) is a when a < b, else b: the second operand wins ties and NaN.
inline __m128 max (__m128 a, __m128 b) { return _mm_max_ps (a, b); }
inline __m128d max (__m128d a, __m128d b) { return _mm_max_pd (a, b); }
inline float max (float a, float b) { return a > b ? a : b; }
inline double max (double a, double b) { return a > b ? a : b; }
inline __m128 min (__m128 a, __m128 b) { return _mm_min_ps (a, b); }
inline __m128d min (__m128d a, __m128d b) { return _mm_min_pd (a, b); }
inline float min (float a, float b) { return a < b ? a : b; }
inline double min (double a, double b) { return a < b ? a : b; }

inline __m128 bitAnd (__m128 a, __m128 b) { return _mm_and_ps (a, b); }
inline __m128d bitAnd (__m128d a, __m128d b) { return _mm_and_pd (a, b); }
inline __m128 bitOr (__m128 a, __m128 b) { return _mm_or_ps (a, b); }
inline __m128d bitOr (__m128d a, __m128d b) { return _mm_or_pd (a, b); }
inline __m128 bitXor (__m128 a, __m128 b) { return _mm_xor_ps (a, b); }
inline __m128d bitXor (__m128d a, __m128d b) { return _mm_xor_pd (a, b); }
inline __m128 bitAndNot (__m128 a, __m128 b) { return _mm_andnot_ps (a, b); }
inline __m128d bitAndNot (__m128d a, __m128d b) { return _mm_andnot_pd (a, b); }

// Sign-bit operations: abs clears it, neg flips it (so neg(0) is -0).
inline __m128 abs (__m128 a) { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }
inline __m128d abs (__m128d a) { return _mm_andnot_pd (_mm_set1_pd (-0.0), a); }
inline float abs (float a) { return std::fabs (a); }
inline double abs (double a) { return std::fabs (a); }
inline __m128 neg (__m128 a) { return _mm_xor_ps (_mm_set1_ps (-0.0f), a); }
inline __m128d neg (__m128d a) { return _mm_xor_pd (_mm_set1_pd (-0.0), a); }
inline float neg (float a) { return -a; }
inline double neg (double a) { return -a; }
inline __m128 sqrt (__m128 a) { return _mm_sqrt_ps (a); }
inline __m128d sqrt (__m128d a) { return _mm_sqrt_pd (a); }
inline float sqrt (float a) { return std::sqrt (a); }
inline double sqrt (double a) { return std::sqrt (a); }

// Rounding without touching MXCSR's rounding mode.
inline __m128 floor (__m128 a) { return _mm_round_ps (a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m128d floor (__m128d a) { return _mm_round_pd (a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m128 ceil (__m128 a) { return _mm_round_ps (a, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC); }
inline __m128d ceil (__m128d a) { return _mm_round_pd (a, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC); }
inline __m128 trunc (__m128 a) { return _mm_round_ps (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m128d trunc (__m128d a) { return _mm_round_pd (a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m128 roundEven (__m128 a) { return _mm_round_ps (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m128d roundEven (__m128d a) { return _mm_round_pd (a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline float floor (float a) { return std::floor (a); }
inline double floor (double a) { return std::floor (a); }
inline float ceil (float a) { return std::ceil (a); }
inline double ceil (double a) { return std::ceil (a); }
inline float trunc (float a) { return std::trunc (a); }
inline double trunc (double a) { return std::trunc (a); }
/** Round half to even (assumes the default rounding mode in the scalar twin). */
inline float roundEven (float a) { return std::nearbyint (a); }
inline double roundEven (double a) { return std::nearbyint (a); }

// Comparisons give all-ones lanes where true (vector) or a bool (scalar twin); unordered is false,
// except for cmpNEQ, which is true when either operand is NaN.
inline __m128 cmpLT (__m128 a, __m128 b) { return _mm_cmplt_ps (a, b); }
inline __m128d cmpLT (__m128d a, __m128d b) { return _mm_cmplt_pd (a, b); }
inline bool cmpLT (float a, float b) { return a < b; }
inline bool cmpLT (double a, double b) { return a < b; }
inline __m128 cmpLE (__m128 a, __m128 b) { return _mm_cmple_ps (a, b); }
inline __m128d cmpLE (__m128d a, __m128d b) { return _mm_cmple_pd (a, b); }
inline bool cmpLE (float a, float b) { return a <= b; }
inline bool cmpLE (double a, double b) { return a <= b; }
inline __m128 cmpGT (__m128 a, __m128 b) { return _mm_cmpgt_ps (a, b); }
inline __m128d cmpGT (__m128d a, __m128d b) { return _mm_cmpgt_pd (a, b); }
inline bool cmpGT (float a, float b) { return a > b; }
inline bool cmpGT (double a, double b) { return a > b; }
inline __m128 cmpGE (__m128 a, __m128 b) { return _mm_cmpge_ps (a, b); }
inline __m128d cmpGE (__m128d a, __m128d b) { return _mm_cmpge_pd (a, b); }
inline bool cmpGE (float a, float b) { return a >= b; }
inline bool cmpGE (double a, double b) { return a >= b; }
inline __m128 cmpEQ (__m128 a, __m128 b) { return _mm_cmpeq_ps (a, b); }
inline __m128d cmpEQ (__m128d a, __m128d b) { return _mm_cmpeq_pd (a, b); }
inline bool cmpEQ (float a, float b) { return a == b; }
inline bool cmpEQ (double a, double b) { return a == b; }
inline __m128 cmpNEQ (__m128 a, __m128 b) { return _mm_cmpneq_ps (a, b); }
inline __m128d cmpNEQ (__m128d a, __m128d b) { return _mm_cmpneq_pd (a, b); }
inline bool cmpNEQ (float a, float b) { return a != b; }
inline bool cmpNEQ (double a, double b) { return a != b; }

/** Lane-wise choice: whereTrue where the mask is set, else whereFalse. */
inline __m128 select (__m128 mask, __m128 whereTrue, __m128 whereFalse)
{
    return _mm_blendv_ps (whereFalse, whereTrue, mask);
}
inline __m128d select (__m128d mask, __m128d whereTrue, __m128d whereFalse)
{
    return _mm_blendv_pd (whereFalse, whereTrue, mask);
}
inline float select (bool mask, float whereTrue, float whereFalse) { return mask ? whereTrue : whereFalse; }
inline double select (bool mask, double whereTrue, double whereFalse) { return mask ? whereTrue : whereFalse; }

/** Broadcast for generic code: splat<T> (x) has the vector type of T. */
template <typename T> inline typename Lanes<T>::V splat (T x) { return Lanes<T>::set1 (x); }
} // namespace qnt_sse41
