#include "product/detection/QNT0007KeyLink.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>

namespace
{
// Four lanes.
struct Lanes
{
    using Register = __m256d;
    static constexpr std::size_t width = 4;

    static __m256d broadcast (double x) noexcept { return _mm256_set1_pd (x); }
    static __m256d load (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void store (double* p, __m256d x) noexcept { _mm256_storeu_pd (p, x); }
    static __m256d abs (__m256d x) noexcept { return _mm256_andnot_pd (_mm256_set1_pd (-0.0), x); }
    static __m256d mul (__m256d x, __m256d y) noexcept { return _mm256_mul_pd (x, y); }
    static __m256d sub (__m256d x, __m256d y) noexcept { return _mm256_sub_pd (x, y); }
    static __m256d max (__m256d x, __m256d y) noexcept { return _mm256_max_pd (x, y); }
};

#include "product/detection/QNT0007KeyLinkKernels.inl"
} // namespace

void QNT0007KeyLink::magnitudesAVX2 (const double* first, const double* second, bool weighted, double weight,
                                     double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                     unsigned n) noexcept
{
    linkMagnitudes (first, second, weighted, weight, ownFirst, ownSecond, belowFirst, belowSecond, n);
}
