#include "dsp/resampling/QNTSRCKernels.h"

#include <immintrin.h>

namespace
{
// Two doubles, each multiply-add a rounded product and a rounded sum, as in the SSE4.1 class.
struct Lanes
{
    using T = __m128d;
    static constexpr unsigned lanes = 2;
    static T zero() noexcept { return _mm_setzero_pd(); }
    static T set1 (double v) noexcept { return _mm_set1_pd (v); }
    static T loadu (const double* p) noexcept { return _mm_loadu_pd (p); }
    static void storeu (double* p, T v) noexcept { _mm_storeu_pd (p, v); }
    static T inRegister (T v) noexcept { return v; }
    static T add (T a, T b) noexcept { return _mm_add_pd (a, b); }
    static T mulAdd (T a, T b, T c) noexcept { return _mm_add_pd (_mm_mul_pd (a, b), c); }
    static double mulAdd1 (double a, double b, double c) noexcept { return a * b + c; }
    // Two floats in the low half of a vector.
    static __m128 narrow (T v) noexcept { return _mm_cvtpd_ps (v); }
    static void storeInterleaved (float* p, __m128 a, __m128 b) noexcept { _mm_storeu_ps (p, _mm_unpacklo_ps (a, b)); }
};

#include "dsp/resampling/QNTSRCKernels.inl"
} // namespace

void QNTSRCKernels::upTwoPhaseSSE41 (const double* x, const double* e, const double* o, unsigned pairs, double* even,
                                     double* odd, unsigned n) noexcept
{
    upTwoPhaseLoop<Lanes> (x, e, o, pairs, even, odd, n);
}

void QNTSRCKernels::interleaveSSE41 (const double* even, const double* odd, float* out, unsigned n) noexcept
{
    interleaveLoop<Lanes> (even, odd, out, n);
}
