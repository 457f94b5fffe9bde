#include "product/detection/QNTConsecMaxMagAVX2.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>

bool QNTConsecMaxMagAVX2::scaledLog (double const* x, double* out, unsigned n, double scale, double above) noexcept
{
    bool over = false;
    // Indices of the machine's width: the scan addresses its loads and stores without conversions.
    const std::size_t count = n;
    std::size_t i = 0;

    while (i < count)
    {
        const double value = x[i];
        const double level = std::log (value) * scale;
        over = over || level > above;
        out[i++] = level;

        // The run goes on while the samples equal its first (a NaN ends it at once, as it should:
        // each NaN gets a logarithm of its own).
        const __m256d same = _mm256_set1_pd (value);
        const __m256d fill = _mm256_set1_pd (level);

        for (; i + 8 <= count; i += 8)
        {
            const __m256d low = _mm256_cmp_pd (_mm256_loadu_pd (x + i), same, _CMP_EQ_OQ);
            const __m256d high = _mm256_cmp_pd (_mm256_loadu_pd (x + i + 4), same, _CMP_EQ_OQ);

            if (_mm256_movemask_pd (_mm256_and_pd (low, high)) != 0xf)
                break;

            _mm256_storeu_pd (out + i, fill);
            _mm256_storeu_pd (out + i + 4, fill);
        }

        for (; i < count && x[i] == value; ++i)
            out[i] = level;
    }

    return over;
}
