// The fused steps need FMA3 beyond the AVX2 this folder's build gives such sources; the file holds
// no scalar arithmetic that the compiler could fuse on its own.
#pragma GCC target("avx2,fma")

#include "product/bandsplit/QNTSpectrumKernels.h"

#include <immintrin.h>

namespace
{
// Eight floats; the steps of the fused classes: re = ar br + (re - ai bi), im = ar bi + (ai br + im),
// each multiply-add rounded once.
struct Lanes
{
    using T = __m256;
    static constexpr unsigned lanes = 8;
    static T zero() noexcept { return _mm256_setzero_ps(); }
    static T load (float const* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, T v) noexcept { _mm256_storeu_ps (p, v); }
    static void mulAdd (T ar, T ai, T br, T bi, T& re, T& im) noexcept
    {
        // The spectrum's vectors held in registers, the kernel's read by the multiply-adds: the
        // compiler would otherwise load each spectrum vector twice.
        asm("" : "+x"(ar), "+x"(ai));
        re = _mm256_fmadd_ps (ar, br, _mm256_fnmadd_ps (ai, bi, re));
        im = _mm256_fmadd_ps (ar, bi, _mm256_fmadd_ps (ai, br, im));
    }
};

#include "product/bandsplit/QNTSpectrumKernels.inl"
} // namespace

void QNTSpectrumKernels::sumProductsAVX2 (float const* const* x, float const* const* k, unsigned count, float* acc,
                                          unsigned bins) noexcept
{
    sumProductsLoop<Lanes> (x, k, count, acc, bins);
}
