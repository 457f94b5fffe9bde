#include "product/detection/QNTConsecRmsAVX2.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>

namespace
{
/** Rows a … d become columns: out[j] holds element j of a, b, c and d. */
inline void transpose (__m256d a, __m256d b, __m256d c, __m256d d, __m256d* out) noexcept
{
    const __m256d ab0 = _mm256_unpacklo_pd (a, b);
    const __m256d ab1 = _mm256_unpackhi_pd (a, b);
    const __m256d cd0 = _mm256_unpacklo_pd (c, d);
    const __m256d cd1 = _mm256_unpackhi_pd (c, d);
    out[0] = _mm256_permute2f128_pd (ab0, cd0, 0x20);
    out[1] = _mm256_permute2f128_pd (ab1, cd1, 0x20);
    out[2] = _mm256_permute2f128_pd (ab0, cd0, 0x31);
    out[3] = _mm256_permute2f128_pd (ab1, cd1, 0x31);
}
} // namespace

void QNTConsecRmsAVX2::roots (double const* const* x, const unsigned* windows, const double* scales, double* const* out,
                              unsigned count, unsigned n) noexcept
{
    // Unused lanes repeat lane 0: they compute its values and write them before it does.
    unsigned lane[4];

    for (unsigned r = 0; r < 4; ++r)
        lane[r] = r < count ? r : 0;

    const double* leaving[4];
    const double* entering[4];
    double* target[4];

    for (unsigned r = 0; r < 4; ++r)
    {
        leaving[r] = x[lane[r]];
        entering[r] = x[lane[r]] + windows[lane[r]];
        target[r] = out[lane[r]];
    }

    // Each lane's first window summed from its start, in its own order: the lanes add their
    // squares side by side as far as the shortest window reaches, then each goes on alone.
    const unsigned common = *std::min_element (windows, windows + count);
    __m256d sums = _mm256_setzero_pd();
    unsigned i = 0;

    // Four samples of each lane at a time, squared along the lane and turned into lane order.
    for (; i + 4 <= common; i += 4)
    {
        __m256d squares[4];

        for (unsigned r = 0; r < 4; ++r)
        {
            const __m256d value = _mm256_loadu_pd (leaving[r] + i);
            squares[r] = _mm256_mul_pd (value, value);
        }

        __m256d steps[4];
        transpose (squares[0], squares[1], squares[2], squares[3], steps);

        for (const auto& step : steps)
            sums = _mm256_add_pd (sums, step);
    }

    for (; i < common; ++i)
    {
        const __m256d value = _mm256_setr_pd (leaving[0][i], leaving[1][i], leaving[2][i], leaving[3][i]);
        sums = _mm256_add_pd (sums, _mm256_mul_pd (value, value));
    }

    alignas (32) double first[4];
    _mm256_store_pd (first, sums);

    for (unsigned r = 0; r < count; ++r)
    {
        double sum = first[r];

        for (unsigned k = common; k < windows[r]; ++k)
            sum += leaving[r][k] * leaving[r][k];

        first[r] = sum;
    }

    const __m256d zero = _mm256_setzero_pd();
    const __m256d factor = _mm256_setr_pd (scales[lane[0]], scales[lane[1]], scales[lane[2]], scales[lane[3]]);
    sums = _mm256_setr_pd (first[lane[0]], first[lane[1]], first[lane[2]], first[lane[3]]);

    // max_pd (0, s) keeps a NaN as std::max (s, 0) does; a running sum that dips a rounding error
    // below zero reads zero.
    const auto root = [&] (__m256d s) { return _mm256_sqrt_pd (_mm256_mul_pd (_mm256_max_pd (zero, s), factor)); };
    const auto storeLanes = [&] (__m256d value, std::size_t k)
    {
        alignas (32) double values[4];
        _mm256_store_pd (values, value);

        for (unsigned r = 4; r-- > 0;)
            target[r][k] = values[r];
    };

    storeLanes (root (sums), 0);
    // Indices of the machine's width address the lanes' arrays without conversions.
    const std::size_t length = n;
    std::size_t k = 1;

    // Four steps at a time: the differences of squares are taken along each lane's samples and
    // turned into lane order; the roots go back the other way.
    for (; k + 4 <= length; k += 4)
    {
        __m256d difference[4];

        for (unsigned r = 0; r < 4; ++r)
        {
            const __m256d arriving = _mm256_loadu_pd (entering[r] + k - 1);
            const __m256d departing = _mm256_loadu_pd (leaving[r] + k - 1);
            difference[r] = _mm256_sub_pd (_mm256_mul_pd (arriving, arriving), _mm256_mul_pd (departing, departing));
        }

        __m256d steps[4];
        transpose (difference[0], difference[1], difference[2], difference[3], steps);

        for (auto& step : steps)
        {
            sums = _mm256_add_pd (sums, step);
            step = root (sums);
        }

        __m256d rows[4];
        transpose (steps[0], steps[1], steps[2], steps[3], rows);

        for (unsigned r = 4; r-- > 0;)
            _mm256_storeu_pd (target[r] + k, rows[r]);
    }

    for (; k < length; ++k)
    {
        const auto at = [&] (const double* const* p)
        { return _mm256_setr_pd (p[0][k - 1], p[1][k - 1], p[2][k - 1], p[3][k - 1]); };
        const __m256d arriving = at (entering);
        const __m256d departing = at (leaving);
        sums = _mm256_add_pd (sums,
                              _mm256_sub_pd (_mm256_mul_pd (arriving, arriving), _mm256_mul_pd (departing, departing)));
        storeLanes (root (sums), k);
    }
}
