#include "product/bandsplit/QNTSpectrumKernels.h"

#include <immintrin.h>

namespace
{
// Four floats; the steps of the SSE4.1 class: re = ar br + (re - ai bi), im = ar bi + (ai br + im),
// every product and sum rounded by itself.
struct Lanes
{
    using T = __m128;
    static constexpr unsigned lanes = 4;
    static T zero() noexcept { return _mm_setzero_ps(); }
    static void store (float* p, T v) noexcept { _mm_storeu_ps (p, v); }
    // Written out: each vector read twice from memory, by a load and by a multiply, where the
    // compiler copies and reloads. re -= ai bi, re += ar br, im += ai br, im += ar bi.
    static void mulAdd (float const* xr, float const* xi, float const* kr, float const* ki, T& re, T& im) noexcept
    {
        using Aligned = const __m128*;
        T product;

        asm("movaps %[xi], %[product]\n\t"
            "mulps %[ki], %[product]\n\t"
            "subps %[product], %[re]\n\t"
            "movaps %[xr], %[product]\n\t"
            "mulps %[kr], %[product]\n\t"
            "addps %[product], %[re]\n\t"
            "movaps %[xi], %[product]\n\t"
            "mulps %[kr], %[product]\n\t"
            "addps %[product], %[im]\n\t"
            "movaps %[xr], %[product]\n\t"
            "mulps %[ki], %[product]\n\t"
            "addps %[product], %[im]"
            : [re] "+x"(re), [im] "+x"(im), [product] "=&x"(product)
            : [xr] "m"(*Aligned (xr)), [xi] "m"(*Aligned (xi)), [kr] "m"(*Aligned (kr)), [ki] "m"(*Aligned (ki)));
    }
};

#include "product/bandsplit/QNTSpectrumKernels.inl"
} // namespace

void QNTSpectrumKernels::sumProductsSSE41 (float const* const* x, float const* const* k, unsigned count, float* acc,
                                           unsigned bins) noexcept
{
    sumProductsLoop<Lanes> (x, k, count, acc, bins);
}
