// Running maxima of magnitudes, forward and backward. Included inside an implementation's namespace
// after its Lanes header; includes nothing itself. Written with the intrinsics of the file's own
// instruction set: each step takes the maxima inside one register (two shifted copies), then the
// running value from the step before. Indices are of the machine's width and the main loops take
// four steps at a time, so that the steps address their loads and stores with constant offsets
// and the loop's own bookkeeping is spread over many elements.
//
// Inputs are magnitudes (no NaN, no negative zero), for which every order of maxima gives the same
// bits as the sequential run.

/** out[i] = max (x[i … count − 1]): one run down from the last element. */
inline void vRunMaxDownKernel (const double* x, double* out, unsigned int count)
{
    if (count == 0)
        return;

    std::size_t i = count;
#if defined(__AVX__)
    __m256d run = _mm256_set1_pd (x[count - 1]);

    // Four elements ending at p: [b c d d], then [cd d cd d] give the suffix maxima within them.
    const auto step = [&run, x, out] (std::size_t p)
    {
        const __m256d v = _mm256_loadu_pd (x + p - 4);
#if defined(__AVX2__)
        const __m256d m1 = _mm256_max_pd (v, _mm256_permute4x64_pd (v, _MM_SHUFFLE (3, 3, 2, 1)));
#else
        const __m256d m1 = _mm256_max_pd (v, _mm256_shuffle_pd (v, _mm256_permute2f128_pd (v, v, 0x11), 13));
#endif
        const __m256d m2 = _mm256_max_pd (m1, _mm256_permute2f128_pd (m1, m1, 0x11));
        const __m256d r = _mm256_max_pd (m2, run);
        _mm256_storeu_pd (out + p - 4, r);
#if defined(__AVX2__)
        run = _mm256_permute4x64_pd (r, 0);
#else
        run = _mm256_permute_pd (_mm256_permute2f128_pd (r, r, 0x00), 0);
#endif
    };

    for (; i >= 16; i -= 16)
    {
        step (i);
        step (i - 4);
        step (i - 8);
        step (i - 12);
    }

    for (; i >= 4; i -= 4)
        step (i);

    __m128d low = _mm256_castpd256_pd128 (run);
#else
    __m128d low = _mm_set1_pd (x[count - 1]);
#endif

    const auto pair = [&low, x, out] (std::size_t p)
    {
        const __m128d v = _mm_loadu_pd (x + p - 2);
        const __m128d r = _mm_max_pd (_mm_max_pd (v, _mm_unpackhi_pd (v, v)), low);
        _mm_storeu_pd (out + p - 2, r);
        // One instruction that leaves r as it is for the store.
        low = _mm_movedup_pd (r);
    };

#if !defined(__AVX__)
    for (; i >= 8; i -= 8)
    {
        pair (i);
        pair (i - 2);
        pair (i - 4);
        pair (i - 6);
    }
#endif

    for (; i >= 2; i -= 2)
        pair (i);

    if (i == 1)
        _mm_store_sd (out, _mm_max_sd (_mm_load_sd (x), low));
}

/** out[i] = max (floor[i], max (x[0 … i])): one run up from the first element, taken with a second
    array as it goes so that the caller needs no further pass.
*/
inline void vRunMaxUpKernel (const double* x, const double* floor, double* out, unsigned int count)
{
    if (count == 0)
        return;

    const std::size_t n = count;
    std::size_t i = 0;
#if defined(__AVX__)
    __m256d run = _mm256_set1_pd (x[0]);

    // Four elements from p: [a a b c], then [a ab a ab] give the prefix maxima within them.
    const auto step = [&run, x, floor, out] (std::size_t p)
    {
        const __m256d v = _mm256_loadu_pd (x + p);
#if defined(__AVX2__)
        const __m256d m1 = _mm256_max_pd (v, _mm256_permute4x64_pd (v, _MM_SHUFFLE (2, 1, 0, 0)));
#else
        const __m256d m1 = _mm256_max_pd (v, _mm256_shuffle_pd (_mm256_permute2f128_pd (v, v, 0x00), v, 4));
#endif
        const __m256d m2 = _mm256_max_pd (m1, _mm256_permute2f128_pd (m1, m1, 0x00));
        const __m256d r = _mm256_max_pd (m2, run);
        _mm256_storeu_pd (out + p, _mm256_max_pd (r, _mm256_loadu_pd (floor + p)));
#if defined(__AVX2__)
        run = _mm256_permute4x64_pd (r, 0xFF);
#else
        run = _mm256_permute_pd (_mm256_permute2f128_pd (r, r, 0x11), 15);
#endif
    };

    for (; i + 16 <= n; i += 16)
    {
        step (i);
        step (i + 4);
        step (i + 8);
        step (i + 12);
    }

    for (; i + 4 <= n; i += 4)
        step (i);

    __m128d low = _mm256_castpd256_pd128 (run);
#else
    __m128d low = _mm_set1_pd (x[0]);
#endif

    const auto pair = [&low, x, floor, out] (std::size_t p)
    {
        const __m128d v = _mm_loadu_pd (x + p);
        const __m128d r = _mm_max_pd (_mm_max_pd (v, _mm_unpacklo_pd (v, v)), low);
        _mm_storeu_pd (out + p, _mm_max_pd (r, _mm_loadu_pd (floor + p)));
        low = _mm_unpackhi_pd (r, r);
    };

#if !defined(__AVX__)
    for (; i + 8 <= n; i += 8)
    {
        pair (i);
        pair (i + 2);
        pair (i + 4);
        pair (i + 6);
    }
#endif

    for (; i + 2 <= n; i += 2)
        pair (i);

    if (i < n)
        _mm_store_sd (out + i, _mm_max_sd (_mm_max_sd (_mm_load_sd (x + i), low), _mm_load_sd (floor + i)));
}
