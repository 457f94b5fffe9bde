#pragma once

// Lanes of the fused classes (AVX+FMA and AVX2+FMA), for the kernel templates in vector/kernels/
// and vector/fma/. One source serves both classes: the including file defines QNT_FMA_NAMESPACE
// (qnt_avxfma or qnt_avx2fma) first, so nothing compiled with one class's instruction-set flags is
// shared at link time with the other's copy. The compiler picks the register moves the flags allow
// (a broadcast from a register only under AVX2); the arithmetic is the same instructions in both.
// Each vector operation has a scalar twin of the same name; both round every operation by itself,
// and the fused steps below are the only ones rounded once.

#ifndef QNT_FMA_NAMESPACE
#error "define QNT_FMA_NAMESPACE before including FMALanes.h"
#endif

#include <cmath>
#include <cstdint>
#include <immintrin.h>

namespace QNT_FMA_NAMESPACE
{
#include "vector/avx/AVX256LaneOps.inl"

// Fused steps, each rounded once: fma = a * b + c, fnma = c - a * b, fms = a * b - c.
inline __m256 fma (__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps (a, b, c); }
inline __m256d fma (__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd (a, b, c); }
inline float fma (float a, float b, float c) { return std::fma (a, b, c); }
inline double fma (double a, double b, double c) { return std::fma (a, b, c); }
inline __m256 fnma (__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps (a, b, c); }
inline __m256d fnma (__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd (a, b, c); }
inline float fnma (float a, float b, float c) { return std::fma (-a, b, c); }
inline double fnma (double a, double b, double c) { return std::fma (-a, b, c); }
inline __m256 fms (__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps (a, b, c); }
inline __m256d fms (__m256d a, __m256d b, __m256d c) { return _mm256_fmsub_pd (a, b, c); }
inline float fms (float a, float b, float c) { return std::fma (a, b, -c); }
inline double fms (double a, double b, double c) { return std::fma (a, b, -c); }

/** a * b - c in the even lanes and a * b + c in the odd ones, each rounded once. */
inline __m256 fmaddsub (__m256 a, __m256 b, __m256 c) { return _mm256_fmaddsub_ps (a, b, c); }
inline __m256d fmaddsub (__m256d a, __m256d b, __m256d c) { return _mm256_fmaddsub_pd (a, b, c); }

// The processor's truncating conversion: NaN and values out of range give -2^31.
inline int truncateToInt (float x) { return _mm_cvtt_ss2si (_mm_set_ss (x)); }
inline int truncateToInt (double x) { return _mm_cvttsd_si32 (_mm_set_sd (x)); }
inline __m256i truncateToInt (__m256 x) { return _mm256_cvttps_epi32 (x); }
inline __m128i truncateToInt (__m256d x) { return _mm256_cvttpd_epi32 (x); }

/** Broadcast for generic code: splat<T> (x) has the vector type of T. */
template <typename T> inline typename Lanes<T>::V splat (T x) { return Lanes<T>::set1 (x); }
} // namespace QNT_FMA_NAMESPACE
