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
    static void store (float* p, T v) noexcept { _mm256_storeu_ps (p, v); }
    // Written out: the spectrum's two vectors loaded once, the kernel's read by the multiply-adds,
    // in the order re -= ai bi, re += ar br, im += ai br, im += ar bi. The compiler loads some
    // vectors twice and copies others.
    static void mulAdd (float const* xr, float const* xi, float const* kr, float const* ki, T& re, T& im) noexcept
    {
        using Unaligned = const __m256_u*;
        T ar, ai;

        asm("vmovups %[xr], %[ar]\n\t"
            "vmovups %[xi], %[ai]\n\t"
            "vfnmadd231ps %[ki], %[ai], %[re]\n\t"
            "vfmadd231ps %[kr], %[ar], %[re]\n\t"
            "vfmadd231ps %[kr], %[ai], %[im]\n\t"
            "vfmadd231ps %[ki], %[ar], %[im]"
            : [re] "+x"(re), [im] "+x"(im), [ar] "=&x"(ar), [ai] "=&x"(ai)
            :
            [xr] "m"(*Unaligned (xr)), [xi] "m"(*Unaligned (xi)), [kr] "m"(*Unaligned (kr)), [ki] "m"(*Unaligned (ki)));
    }
};

#include "product/bandsplit/QNTSpectrumKernels.inl"
} // namespace

void QNTSpectrumKernels::sumProductsAVX2 (float const* const* x, float const* const* k, unsigned count, float* acc,
                                          unsigned bins) noexcept
{
    sumProductsLoop<Lanes> (x, k, count, acc, bins);
}
