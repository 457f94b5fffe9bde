// The host glue's sanitising copy, written once for both forms of QNTPublicDSP's copies. Included
// inside an anonymous namespace by each form's source, which compiles it for its instruction set:
// eight samples a step in 256-bit registers where the file has AVX, in two 128-bit ones elsewhere.
// Every sample takes the same choices in either form (a compare, a select and a clamp).

// What the host hands in must not reach a recursive state (filters, detectors, smoothers): one
// NaN or infinity would poison it for good, and so would a finite sample so large that squaring
// or gaining it overflows. Copies n samples with NaN and infinity as 0 and the rest held within
// +-65536 (+96 dBFS, far beyond any real signal): about the cost of the plain copy it replaces.
constexpr float largestInput = 65536.0f;

inline void copySanitisedKernel (const float* src, float* dst, std::size_t n) noexcept
{
    constexpr auto largestFinite = std::numeric_limits<float>::max();
    std::size_t i = 0;

    // A lane that is not finite fails the comparison and is masked to 0, then the clamp.
#if defined(__AVX__)
    const __m256 magnitude8 = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const __m256 finite8 = _mm256_set1_ps (largestFinite);
    const __m256 low8 = _mm256_set1_ps (-largestInput);
    const __m256 high8 = _mm256_set1_ps (largestInput);

    for (; i + 8 <= n; i += 8)
    {
        const __m256 x = _mm256_loadu_ps (src + i);
        const __m256 kept = _mm256_and_ps (_mm256_cmp_ps (_mm256_and_ps (x, magnitude8), finite8, _CMP_LE_OS), x);
        _mm256_storeu_ps (dst + i, _mm256_min_ps (_mm256_max_ps (kept, low8), high8));
    }
#endif

    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 finite = _mm_set1_ps (largestFinite);
    const __m128 low = _mm_set1_ps (-largestInput);
    const __m128 high = _mm_set1_ps (largestInput);

    const auto four = [&] (std::size_t at)
    {
        const __m128 x = _mm_loadu_ps (src + at);
        const __m128 kept = _mm_and_ps (_mm_cmple_ps (_mm_and_ps (x, magnitude), finite), x);
        _mm_storeu_ps (dst + at, _mm_min_ps (_mm_max_ps (kept, low), high));
    };

    for (; i + 8 <= n; i += 8)
    {
        four (i);
        four (i + 4);
    }

    if (i + 4 <= n)
    {
        four (i);
        i += 4;
    }

    for (; i < n; ++i)
    {
        const auto x = std::abs (src[i]) <= largestFinite ? src[i] : 0.0f;
        dst[i] = std::min (std::max (x, -largestInput), largestInput);
    }
}
