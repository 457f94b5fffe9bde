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
    static T load (float const* p) noexcept { return _mm_load_ps (p); }
    static void store (float* p, T v) noexcept { _mm_storeu_ps (p, v); }
    static void mulAdd (float const* xr, float const* xi, float const* kr, float const* ki, T& re, T& im) noexcept
    {
        const T ar = load (xr), ai = load (xi), br = load (kr), bi = load (ki);
        re = _mm_add_ps (_mm_mul_ps (ar, br), _mm_sub_ps (re, _mm_mul_ps (ai, bi)));
        im = _mm_add_ps (_mm_mul_ps (ar, bi), _mm_add_ps (_mm_mul_ps (ai, br), im));
    }
};

#include "product/bandsplit/QNTSpectrumKernels.inl"
} // namespace

void QNTSpectrumKernels::sumProductsSSE41 (float const* const* x, float const* const* k, unsigned count, float* acc,
                                           unsigned bins) noexcept
{
    sumProductsLoop<Lanes> (x, k, count, acc, bins);
}
