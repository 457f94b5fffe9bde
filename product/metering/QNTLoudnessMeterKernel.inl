// The stereo K-weighting kernel, written once for both forms of QNTLoudnessMeter's weighting.
// Included inside an anonymous namespace by each form's source, which compiles it for its
// instruction set.
//
// Lanes 0 and 1 are the first section of the left and right channels, lanes 2 and 3 the second
// section. While the first section takes sample i, the second takes the first section's output of
// sample i − 1, so the two sections of both channels fill one register. Every lane takes the
// cascade kernel's steps in its order, each product, sum and difference an SSE operation rounded
// by itself: the weighted samples are the bits of each channel's own unfused cascade, in either
// compilation.

// A coefficient (0 b0, 1 b1, 2 b2, 4 a1, 5 a2) of both sections of both channels, in lane order.
inline __m128 sectionLanes (const float* left, const float* right, unsigned index) noexcept
{
    return _mm_setr_ps (left[index], right[index], left[6 + index], right[6 + index]);
}

// Two samples of each channel, converted to single precision as a cast does: (l0, r0, l1, r1).
inline __m128 interleavedPair (const double* l, const double* r) noexcept
{
    return _mm_unpacklo_ps (_mm_cvtpd_ps (_mm_loadu_pd (l)), _mm_cvtpd_ps (_mm_loadu_pd (r)));
}

// One sample of each channel, converted: (l, r, 0, 0).
inline __m128 interleavedOne (const double* l, const double* r) noexcept
{
    return _mm_unpacklo_ps (_mm_cvtpd_ps (_mm_load_sd (l)), _mm_cvtpd_ps (_mm_load_sd (r)));
}

/** outL/outR[i] = the two sections over (float) l/r[i], i < n, n at least 1; the registers are
    the cascades' two delays per section (left and right), read and written back.
*/
inline void weightTwoSections (const float* coefficientsL, const float* coefficientsR, float* delaysL, float* delaysR,
                               const double* l, const double* r, float* outL, float* outR, unsigned n) noexcept
{
    const __m128 b0 = sectionLanes (coefficientsL, coefficientsR, 0);
    const __m128 b1 = sectionLanes (coefficientsL, coefficientsR, 1);
    const __m128 b2 = sectionLanes (coefficientsL, coefficientsR, 2);
    const __m128 a1 = sectionLanes (coefficientsL, coefficientsR, 4);
    const __m128 a2 = sectionLanes (coefficientsL, coefficientsR, 5);
    __m128 s1 = _mm_setr_ps (delaysL[0], delaysR[0], delaysL[2], delaysR[2]);
    __m128 s2 = _mm_setr_ps (delaysL[1], delaysR[1], delaysL[3], delaysR[3]);

    const auto step = [&] (__m128 x)
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (x, b1), s2), _mm_mul_ps (a1, y));
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    };

    // The first sample passes the first section alone: the second section's lanes keep their
    // registers. (1, 0, 1, 0) puts the pair's first sample under the first section and the
    // previous output of the first section under the second, (1, 0, 3, 2) the pair's second.
    const __m128 keep1 = s1;
    const __m128 keep2 = s2;
    __m128 previous = step (interleavedOne (l, r));
    s1 = _mm_shuffle_ps (s1, keep1, _MM_SHUFFLE (3, 2, 1, 0));
    s2 = _mm_shuffle_ps (s2, keep2, _MM_SHUFFLE (3, 2, 1, 0));

    // The outputs trail the inputs by one frame; one index of the machine's width addresses both.
    float* const trailingL = outL - 1;
    float* const trailingR = outR - 1;
    std::size_t i = 1;

    for (; i + 4 <= n; i += 4)
    {
        const __m128 first = interleavedPair (l + i, r + i);
        const __m128 second = interleavedPair (l + i + 2, r + i + 2);
        const __m128 y0 = step (_mm_shuffle_ps (first, previous, _MM_SHUFFLE (1, 0, 1, 0)));
        const __m128 y1 = step (_mm_shuffle_ps (first, y0, _MM_SHUFFLE (1, 0, 3, 2)));
        const __m128 y2 = step (_mm_shuffle_ps (second, y1, _MM_SHUFFLE (1, 0, 1, 0)));
        const __m128 y3 = step (_mm_shuffle_ps (second, y2, _MM_SHUFFLE (1, 0, 3, 2)));

        // The second section's outputs of samples i − 1 … i + 2, as (l, r, l, r) twice, then
        // per channel.
        const __m128 early = _mm_shuffle_ps (y0, y1, _MM_SHUFFLE (3, 2, 3, 2));
        const __m128 late = _mm_shuffle_ps (y2, y3, _MM_SHUFFLE (3, 2, 3, 2));
        _mm_storeu_ps (trailingL + i, _mm_shuffle_ps (early, late, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (trailingR + i, _mm_shuffle_ps (early, late, _MM_SHUFFLE (3, 1, 3, 1)));
        previous = y3;
    }

    for (; i < n; ++i)
    {
        const __m128 y = step (_mm_shuffle_ps (interleavedOne (l + i, r + i), previous, _MM_SHUFFLE (1, 0, 1, 0)));
        _mm_store_ss (trailingL + i, _mm_movehl_ps (y, y));
        _mm_store_ss (trailingR + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 3, 3)));
        previous = y;
    }

    // The last sample passes the second section alone.
    const __m128 held1 = s1;
    const __m128 held2 = s2;
    const __m128 y = step (_mm_movelh_ps (_mm_setzero_ps(), previous));
    s1 = _mm_shuffle_ps (held1, s1, _MM_SHUFFLE (3, 2, 1, 0));
    s2 = _mm_shuffle_ps (held2, s2, _MM_SHUFFLE (3, 2, 1, 0));
    _mm_store_ss (outL + n - 1, _mm_movehl_ps (y, y));
    _mm_store_ss (outR + n - 1, _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 3, 3)));

    alignas (16) float registers[2][4];
    _mm_store_ps (registers[0], s1);
    _mm_store_ps (registers[1], s2);

    for (unsigned section = 0; section < 2; ++section)
    {
        delaysL[2 * section] = registers[0][2 * section];
        delaysR[2 * section] = registers[0][2 * section + 1];
        delaysL[2 * section + 1] = registers[1][2 * section];
        delaysR[2 * section + 1] = registers[1][2 * section + 1];
    }
}
