#include "product/detection/QNT0007KeyLink.h"

#include "product/gain/QNTExp.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>

namespace
{
// Two lanes, within the baseline instruction set.
struct Lanes
{
    using Register = __m128d;
    static constexpr std::size_t width = 2;

    static __m128d broadcast (double x) noexcept { return _mm_set1_pd (x); }
    static __m128d load (const double* p) noexcept { return _mm_loadu_pd (p); }
    static void store (double* p, __m128d x) noexcept { _mm_storeu_pd (p, x); }
    static __m128d abs (__m128d x) noexcept { return _mm_andnot_pd (_mm_set1_pd (-0.0), x); }
    static __m128d mul (__m128d x, __m128d y) noexcept { return _mm_mul_pd (x, y); }
    static __m128d sub (__m128d x, __m128d y) noexcept { return _mm_sub_pd (x, y); }
    static __m128d max (__m128d x, __m128d y) noexcept { return _mm_max_pd (x, y); }
};

#include "product/detection/QNT0007KeyLinkKernels.inl"
} // namespace

void QNT0007KeyLink::magnitudes (const double* first, const double* second, bool weighted, double weight,
                                 double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                 unsigned n) noexcept
{
    if (QNTExp::hasAVX2())
        magnitudesAVX2 (first, second, weighted, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
    else
        linkMagnitudes (first, second, weighted, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
}
