#include "dsp/resampling/QNTSRCKernels.h"

#include <immintrin.h>

namespace
{
// Four doubles, each multiply-add rounded once, as in the vector library's fused classes.
struct Lanes
{
    using T = __m256d;
    static constexpr unsigned lanes = 4;
    static T zero() noexcept { return _mm256_setzero_pd(); }
    static T set1 (double v) noexcept { return _mm256_set1_pd (v); }
    static T loadu (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void storeu (double* p, T v) noexcept { _mm256_storeu_pd (p, v); }
    static T inRegister (T v) noexcept
    {
        asm("" : "+x"(v));
        return v;
    }
    static T add (T a, T b) noexcept { return _mm256_add_pd (a, b); }
    static T mulAdd (T a, T b, T c) noexcept { return _mm256_fmadd_pd (a, b, c); }
    static double mulAdd1 (double a, double b, double c) noexcept
    {
        return _mm_cvtsd_f64 (_mm_fmadd_sd (_mm_set_sd (a), _mm_set_sd (b), _mm_set_sd (c)));
    }
    static __m128 narrow (T v) noexcept { return _mm256_cvtpd_ps (v); }
    static void storeInterleaved (float* p, __m128 a, __m128 b) noexcept
    {
        _mm_storeu_ps (p, _mm_unpacklo_ps (a, b));
        _mm_storeu_ps (p + 4, _mm_unpackhi_ps (a, b));
    }
};

#include "dsp/resampling/QNTSRCKernels.inl"
} // namespace

void QNTSRCKernels::upTwoPhaseAVX2 (const double* x, const double* e, const double* o, unsigned pairs, double* even,
                                    double* odd, unsigned n) noexcept
{
    upTwoPhaseLoop<Lanes> (x, e, o, pairs, even, odd, n);
}

void QNTSRCKernels::interleaveAVX2 (const double* even, const double* odd, float* out, unsigned n) noexcept
{
    interleaveLoop<Lanes> (even, odd, out, n);
}
