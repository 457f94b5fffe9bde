#include "platform/accelerate/vDSPFFT.h"

#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <immintrin.h>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// A decimation-in-time radix-2 FFT on split arrays, in place: one bit-reversal permutation, a first
// pass doing the spans 1 and 2 together (1, 2 and 4 for float), then the remaining spans two
// at a time (one span alone when their number is odd), so each pass reads and writes the data once
// for two radix-2 stages.
// The inverse runs the forward code with the real and imaginary arrays exchanged, which conjugates
// input and output and so flips the sign of the exponent.

#define FFT_INLINE [[gnu::always_inline]] inline

namespace
{
/** The tables of one set-up. twiddleRe/Im[h - 1 + j] = e^(-i pi j / h) for every span h = 1, 2, 4, ...
    below 2^maxLog2n and j below h; the same entries serve every shorter length, and the span n/2
    also holds the e^(-2 pi i k / n) that the real transforms need.
*/
template <typename T> struct FFTTables
{
    vDSP_Length maxLog2n = 0;
    std::vector<T> twiddleRe;
    std::vector<T> twiddleIm;
    // For each length 2^L up to the largest, the index pairs (i, j), i < j, that the bit-reversal
    // permutation swaps: swapPairs[2p], swapPairs[2p + 1] for p from swapStart[L] to swapStart[L + 1].
    // A list instead of a test per index keeps the permutation free of unpredictable branches.
    std::vector<std::uint32_t> swapPairs;
    std::vector<std::size_t> swapStart;
    // reversed[i] is i with its maxLog2n bits reversed; shifted right it serves every shorter length.
    std::vector<std::uint32_t> reversed;
    bool avx = false; // the processor and the operating system run AVX: use the AVX build of the transforms
};

// Constant-initialised, so it holds before any initialiser at load may set it.
std::atomic<int> highestLevel{9};

bool processorRunsAVX() noexcept
{
    static const bool runs = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") != 0;
    }();
    return runs;
}

template <typename T> void buildTables (FFTTables<T>& tables, vDSP_Length log2n)
{
    const std::size_t n = std::size_t{1} << log2n;
    tables.maxLog2n = log2n;
    tables.avx = processorRunsAVX();
    tables.twiddleRe.resize (n > 1 ? n - 1 : 0);
    tables.twiddleIm.resize (tables.twiddleRe.size());
    const double pi = 3.14159265358979323846;
    for (std::size_t h = 1; h < n; h *= 2)
    {
        for (std::size_t j = 0; j < h; ++j)
        {
            // Quarter turns exactly, so the Nyquist and quarter-rate bins carry no rounding residue.
            double c = 0.0;
            double s = 0.0;
            if (j == 0)
                c = 1.0;
            else if (2 * j == h)
                s = 1.0;
            else
            {
                const double angle = pi * static_cast<double> (j) / static_cast<double> (h);
                c = std::cos (angle);
                s = std::sin (angle);
            }
            tables.twiddleRe[h - 1 + j] = static_cast<T> (c);
            tables.twiddleIm[h - 1 + j] = static_cast<T> (-s);
        }
    }
    tables.swapStart.assign (1, 0);
    for (vDSP_Length bits = 0; bits <= log2n; ++bits)
    {
        const std::size_t length = std::size_t{1} << bits;
        for (std::size_t i = 0; i < length; ++i)
        {
            std::size_t r = 0;
            for (vDSP_Length b = 0; b < bits; ++b)
                if ((i >> b) & 1u)
                    r |= std::size_t{1} << (bits - 1 - b);
            if (i < r)
            {
                tables.swapPairs.push_back (static_cast<std::uint32_t> (i));
                tables.swapPairs.push_back (static_cast<std::uint32_t> (r));
            }
        }
        tables.swapStart.push_back (tables.swapPairs.size() / 2);
        if (bits == log2n)
        {
            tables.reversed.resize (length);
            for (std::size_t i = 0; i < length; ++i)
            {
                std::size_t r = 0;
                for (vDSP_Length b = 0; b < bits; ++b)
                    if ((i >> b) & 1u)
                        r |= std::size_t{1} << (bits - 1 - b);
                tables.reversed[i] = static_cast<std::uint32_t> (r);
            }
        }
    }
}

template <typename T> FFT_INLINE void bitReversePermute (const FFTTables<T>& tables, T* re, T* im, vDSP_Length log2n)
{
    const std::uint32_t* pairs = tables.swapPairs.data();
    for (std::size_t p = tables.swapStart[log2n]; p < tables.swapStart[log2n + 1]; ++p)
    {
        const std::uint32_t i = pairs[2 * p];
        const std::uint32_t j = pairs[2 * p + 1];
        std::swap (re[i], re[j]);
        std::swap (im[i], im[j]);
    }
}

/** The spans 1 and 2 of one group of four, whose twiddles are 1 and -i: inputs x0..x3 in the
    order the stages see them, outputs to element k..k + 3 of (re, im).
*/
template <typename T>
FFT_INLINE void firstGroup (T x0r, T x0i, T x1r, T x1i, T x2r, T x2i, T x3r, T x3i, T* re, T* im, std::size_t k)
{
    const T ar = x0r + x1r, ai = x0i + x1i;
    const T br = x0r - x1r, bi = x0i - x1i;
    const T cr = x2r + x3r, ci = x2i + x3i;
    const T dr = x2r - x3r, di = x2i - x3i;
    re[k] = ar + cr;
    im[k] = ai + ci;
    re[k + 2] = ar - cr;
    im[k + 2] = ai - ci;
    // d times -i is (di, -dr).
    re[k + 1] = br + di;
    im[k + 1] = bi - dr;
    re[k + 3] = br - di;
    im[k + 3] = bi + dr;
}

/** The spans 1 and 2 on groups of four, in place after the bit-reversal permutation. */
template <typename T> FFT_INLINE void firstPass (T* re, T* im, std::size_t n)
{
    if (n == 2)
    {
        const T r0 = re[0], i0 = im[0], r1 = re[1], i1 = im[1];
        re[0] = r0 + r1;
        im[0] = i0 + i1;
        re[1] = r0 - r1;
        im[1] = i0 - i1;
        return;
    }
    for (std::size_t k = 0; k < n; k += 4)
        firstGroup (re[k], im[k], re[k + 1], im[k + 1], re[k + 2], im[k + 2], re[k + 3], im[k + 3], re, im, k);
}

/** The bit-reversal permutation and the spans 1 and 2 in one pass from (re, im) into (outRe, outIm),
    for n >= 8: the group at k reads the elements r, r + n/2, r + n/4 and r + 3n/4, r being k's
    reversed index, so no element is moved twice. The same arithmetic as firstPass, so the same bits.
*/
template <typename T>
FFT_INLINE void gatheringFirstPass (const FFTTables<T>& tables, const T* __restrict re, const T* __restrict im,
                                    T* __restrict outRe, T* __restrict outIm, vDSP_Length log2n)
{
    const std::size_t n = std::size_t{1} << log2n;
    const std::size_t q = n / 4;
    const std::uint32_t* reversed = tables.reversed.data();
    const vDSP_Length shift = tables.maxLog2n - log2n;
    for (std::size_t k = 0; k < n; k += 4)
    {
        const std::size_t r = reversed[k] >> shift;
        firstGroup (re[r], im[r], re[r + 2 * q], im[r + 2 * q], re[r + q], im[r + q], re[r + 3 * q], im[r + 3 * q],
                    outRe, outIm, k);
    }
}

/** Rows of eight floats turned into columns: afterwards r[l] holds element l of every former row. */
__attribute__ ((target ("avx"))) FFT_INLINE void transpose8 (__m256 (&r)[8])
{
    const __m256 t0 = _mm256_unpacklo_ps (r[0], r[1]);
    const __m256 t1 = _mm256_unpackhi_ps (r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps (r[2], r[3]);
    const __m256 t3 = _mm256_unpackhi_ps (r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps (r[4], r[5]);
    const __m256 t5 = _mm256_unpackhi_ps (r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps (r[6], r[7]);
    const __m256 t7 = _mm256_unpackhi_ps (r[6], r[7]);
    const __m256 s0 = _mm256_shuffle_ps (t0, t2, 0x44);
    const __m256 s1 = _mm256_shuffle_ps (t0, t2, 0xEE);
    const __m256 s2 = _mm256_shuffle_ps (t1, t3, 0x44);
    const __m256 s3 = _mm256_shuffle_ps (t1, t3, 0xEE);
    const __m256 s4 = _mm256_shuffle_ps (t4, t6, 0x44);
    const __m256 s5 = _mm256_shuffle_ps (t4, t6, 0xEE);
    const __m256 s6 = _mm256_shuffle_ps (t5, t7, 0x44);
    const __m256 s7 = _mm256_shuffle_ps (t5, t7, 0xEE);
    r[0] = _mm256_permute2f128_ps (s0, s4, 0x20);
    r[1] = _mm256_permute2f128_ps (s1, s5, 0x20);
    r[2] = _mm256_permute2f128_ps (s2, s6, 0x20);
    r[3] = _mm256_permute2f128_ps (s3, s7, 0x20);
    r[4] = _mm256_permute2f128_ps (s0, s4, 0x31);
    r[5] = _mm256_permute2f128_ps (s1, s5, 0x31);
    r[6] = _mm256_permute2f128_ps (s2, s6, 0x31);
    r[7] = _mm256_permute2f128_ps (s3, s7, 0x31);
}

/** The bit-reversal permutation and the spans 1, 2 and 4 of a float transform of n >= 64 elements,
    from (re, im) into (outRe, outIm), eight groups of eight at a time. Group g reads the elements
    rev3 (t) · n/8 + rev (g), t = 0 … 7: for eight consecutive rev (g) these are eight rows of
    eight consecutive floats, one group per lane, so the butterflies run lane by lane and one
    transpose puts each group's results in order. Lane by lane the arithmetic is that of
    gatheringFirstPass followed by a span-4 pass, so the bits are theirs.
*/
// Not forced inline: its callers are compiled for any processor, and only the AVX build calls it.
__attribute__ ((target ("avx"))) void gatheringThreeSpans (const FFTTables<float>& tables, const float* __restrict re,
                                                           const float* __restrict im, float* __restrict outRe,
                                                           float* __restrict outIm, vDSP_Length log2n)
{
    const std::size_t stride = std::size_t{1} << (log2n - 3);
    const std::uint32_t* reversed = tables.reversed.data();
    const vDSP_Length shift = tables.maxLog2n - (log2n - 3);
    const float* w4r = tables.twiddleRe.data() + 3;
    const float* w4i = tables.twiddleIm.data() + 3;

    for (std::size_t first = 0; first < stride; first += 8)
    {
        // x[t] is element t of every group in the order the stages see them: row rev3 (t).
        constexpr int rowOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        __m256 xr[8];
        __m256 xi[8];

        for (int t = 0; t < 8; ++t)
        {
            xr[t] = _mm256_loadu_ps (re + static_cast<std::size_t> (rowOf[t]) * stride + first);
            xi[t] = _mm256_loadu_ps (im + static_cast<std::size_t> (rowOf[t]) * stride + first);
        }

        // Spans 1 and 2 on each half, as firstGroup.
        __m256 yr[8];
        __m256 yi[8];

        for (int k = 0; k < 8; k += 4)
        {
            const __m256 ar = _mm256_add_ps (xr[k], xr[k + 1]), ai = _mm256_add_ps (xi[k], xi[k + 1]);
            const __m256 br = _mm256_sub_ps (xr[k], xr[k + 1]), bi = _mm256_sub_ps (xi[k], xi[k + 1]);
            const __m256 cr = _mm256_add_ps (xr[k + 2], xr[k + 3]), ci = _mm256_add_ps (xi[k + 2], xi[k + 3]);
            const __m256 dr = _mm256_sub_ps (xr[k + 2], xr[k + 3]), di = _mm256_sub_ps (xi[k + 2], xi[k + 3]);
            yr[k] = _mm256_add_ps (ar, cr);
            yi[k] = _mm256_add_ps (ai, ci);
            yr[k + 2] = _mm256_sub_ps (ar, cr);
            yi[k + 2] = _mm256_sub_ps (ai, ci);
            yr[k + 1] = _mm256_add_ps (br, di);
            yi[k + 1] = _mm256_sub_ps (bi, dr);
            yr[k + 3] = _mm256_sub_ps (br, di);
            yi[k + 3] = _mm256_add_ps (bi, dr);
        }

        // Span 4, as spanBlock with the span-4 twiddles.
        for (int j = 0; j < 4; ++j)
        {
            const __m256 wr = _mm256_set1_ps (w4r[j]);
            const __m256 wi = _mm256_set1_ps (w4i[j]);
            const __m256 tr = _mm256_sub_ps (_mm256_mul_ps (wr, yr[j + 4]), _mm256_mul_ps (wi, yi[j + 4]));
            const __m256 ti = _mm256_add_ps (_mm256_mul_ps (wr, yi[j + 4]), _mm256_mul_ps (wi, yr[j + 4]));
            xr[j + 4] = _mm256_sub_ps (yr[j], tr);
            xi[j + 4] = _mm256_sub_ps (yi[j], ti);
            xr[j] = _mm256_add_ps (yr[j], tr);
            xi[j] = _mm256_add_ps (yi[j], ti);
        }

        transpose8 (xr);
        transpose8 (xi);

        for (std::size_t l = 0; l < 8; ++l)
        {
            const std::size_t group = reversed[first + l] >> shift;
            _mm256_storeu_ps (outRe + 8 * group, xr[l]);
            _mm256_storeu_ps (outIm + 8 * group, xi[l]);
        }
    }
}

/** gatheringThreeSpans on four groups at a time, for any x86-64 processor: the same arithmetic lane
    by lane, so the same bits. Each group's eight results come out of two four-by-four transposes.
*/
void gatheringThreeSpansSSE (const FFTTables<float>& tables, const float* __restrict re, const float* __restrict im,
                             float* __restrict outRe, float* __restrict outIm, vDSP_Length log2n)
{
    const std::size_t stride = std::size_t{1} << (log2n - 3);
    const std::uint32_t* reversed = tables.reversed.data();
    const vDSP_Length shift = tables.maxLog2n - (log2n - 3);
    const float* w4r = tables.twiddleRe.data() + 3;
    const float* w4i = tables.twiddleIm.data() + 3;

    for (std::size_t first = 0; first < stride; first += 4)
    {
        constexpr int rowOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        __m128 xr[8];
        __m128 xi[8];

        for (int t = 0; t < 8; ++t)
        {
            xr[t] = _mm_loadu_ps (re + static_cast<std::size_t> (rowOf[t]) * stride + first);
            xi[t] = _mm_loadu_ps (im + static_cast<std::size_t> (rowOf[t]) * stride + first);
        }

        __m128 yr[8];
        __m128 yi[8];

        for (int k = 0; k < 8; k += 4)
        {
            const __m128 ar = _mm_add_ps (xr[k], xr[k + 1]), ai = _mm_add_ps (xi[k], xi[k + 1]);
            const __m128 br = _mm_sub_ps (xr[k], xr[k + 1]), bi = _mm_sub_ps (xi[k], xi[k + 1]);
            const __m128 cr = _mm_add_ps (xr[k + 2], xr[k + 3]), ci = _mm_add_ps (xi[k + 2], xi[k + 3]);
            const __m128 dr = _mm_sub_ps (xr[k + 2], xr[k + 3]), di = _mm_sub_ps (xi[k + 2], xi[k + 3]);
            yr[k] = _mm_add_ps (ar, cr);
            yi[k] = _mm_add_ps (ai, ci);
            yr[k + 2] = _mm_sub_ps (ar, cr);
            yi[k + 2] = _mm_sub_ps (ai, ci);
            yr[k + 1] = _mm_add_ps (br, di);
            yi[k + 1] = _mm_sub_ps (bi, dr);
            yr[k + 3] = _mm_sub_ps (br, di);
            yi[k + 3] = _mm_add_ps (bi, dr);
        }

        for (int j = 0; j < 4; ++j)
        {
            const __m128 wr = _mm_set1_ps (w4r[j]);
            const __m128 wi = _mm_set1_ps (w4i[j]);
            const __m128 tr = _mm_sub_ps (_mm_mul_ps (wr, yr[j + 4]), _mm_mul_ps (wi, yi[j + 4]));
            const __m128 ti = _mm_add_ps (_mm_mul_ps (wr, yi[j + 4]), _mm_mul_ps (wi, yr[j + 4]));
            xr[j + 4] = _mm_sub_ps (yr[j], tr);
            xi[j + 4] = _mm_sub_ps (yi[j], ti);
            xr[j] = _mm_add_ps (yr[j], tr);
            xi[j] = _mm_add_ps (yi[j], ti);
        }

        _MM_TRANSPOSE4_PS (xr[0], xr[1], xr[2], xr[3]);
        _MM_TRANSPOSE4_PS (xr[4], xr[5], xr[6], xr[7]);
        _MM_TRANSPOSE4_PS (xi[0], xi[1], xi[2], xi[3]);
        _MM_TRANSPOSE4_PS (xi[4], xi[5], xi[6], xi[7]);

        for (std::size_t l = 0; l < 4; ++l)
        {
            const std::size_t group = reversed[first + l] >> shift;
            _mm_storeu_ps (outRe + 8 * group, xr[l]);
            _mm_storeu_ps (outRe + 8 * group + 4, xr[l + 4]);
            _mm_storeu_ps (outIm + 8 * group, xi[l]);
            _mm_storeu_ps (outIm + 8 * group + 4, xi[l + 4]);
        }
    }
}

// The inner loops take their arrays as restrict parameters: the blocks they touch never overlap,
// and saying so lets the compiler run them on whole vectors.

// The loops below spell their butterflies out: the compiler keeps the restrict promise only for
// the parameters of the function that holds the loop, and it needs it to take whole vectors.

/** The butterflies of one block of a radix-2 stage: a = a + w b, b = a - w b. */
template <typename T>
FFT_INLINE void spanBlock (const T* __restrict wr, const T* __restrict wi, T* __restrict ar, T* __restrict ai,
                           T* __restrict br, T* __restrict bi, std::size_t h)
{
    for (std::size_t j = 0; j < h; ++j)
    {
        const T tr = wr[j] * br[j] - wi[j] * bi[j];
        const T ti = wr[j] * bi[j] + wi[j] * br[j];
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] = ar[j] + tr;
        ai[j] = ai[j] + ti;
    }
}

/** spanBlock reading its block from other arrays (s) than it writes. */
template <typename T>
FFT_INLINE void spanBlockFrom (const T* __restrict wr, const T* __restrict wi, const T* __restrict sar,
                               const T* __restrict sai, const T* __restrict sbr, const T* __restrict sbi,
                               T* __restrict ar, T* __restrict ai, T* __restrict br, T* __restrict bi, std::size_t h)
{
    for (std::size_t j = 0; j < h; ++j)
    {
        const T tr = wr[j] * sbr[j] - wi[j] * sbi[j];
        const T ti = wr[j] * sbi[j] + wi[j] * sbr[j];
        br[j] = sar[j] - tr;
        bi[j] = sai[j] - ti;
        ar[j] = sar[j] + tr;
        ai[j] = sai[j] + ti;
    }
}

/** One radix-2 stage of span h. */
template <typename T> FFT_INLINE void spanPass (const FFTTables<T>& tables, T* re, T* im, std::size_t n, std::size_t h)
{
    const T* wr = tables.twiddleRe.data() + (h - 1);
    const T* wi = tables.twiddleIm.data() + (h - 1);
    for (std::size_t k = 0; k < n; k += 2 * h)
        spanBlock (wr, wi, re + k, im + k, re + k + h, im + k + h, h);
}

/** spanPass from (sre, sim) into (re, im). */
template <typename T>
FFT_INLINE void spanPassFrom (const FFTTables<T>& tables, const T* sre, const T* sim, T* re, T* im, std::size_t n,
                              std::size_t h)
{
    const T* wr = tables.twiddleRe.data() + (h - 1);
    const T* wi = tables.twiddleIm.data() + (h - 1);
    for (std::size_t k = 0; k < n; k += 2 * h)
        spanBlockFrom (wr, wi, sre + k, sim + k, sre + k + h, sim + k + h, re + k, im + k, re + k + h, im + k + h, h);
}

/** The twiddles of the two stages that one double-span pass does. */
template <typename T> struct SpanTwiddles
{
    const T* w1r;
    const T* w1i;
    const T* w2r;
    const T* w2i;
};

/** The four quarters a, b, c and d of one block of 4h, real and imaginary parts. */
template <typename T> struct Quarters
{
    T* ar;
    T* ai;
    T* br;
    T* bi;
    T* cr;
    T* ci;
    T* dr;
    T* di;
};

/** One block of 4h of the stages h and 2h in place; a, b, c and d are its four quarters. */
template <typename T>
FFT_INLINE void doubleSpanBlock (SpanTwiddles<T> w, T* __restrict ar, T* __restrict ai, T* __restrict br,
                                 T* __restrict bi, T* __restrict cr, T* __restrict ci, T* __restrict dr,
                                 T* __restrict di, std::size_t h)
{
    const T* __restrict w1r = w.w1r;
    const T* __restrict w1i = w.w1i;
    const T* __restrict w2r = w.w2r;
    const T* __restrict w2i = w.w2i;
    for (std::size_t j = 0; j < h; ++j)
    {
        // Span h: (a, b) and (c, d) with the twiddle w1.
        const T tbr = w1r[j] * br[j] - w1i[j] * bi[j];
        const T tbi = w1r[j] * bi[j] + w1i[j] * br[j];
        const T tdr = w1r[j] * dr[j] - w1i[j] * di[j];
        const T tdi = w1r[j] * di[j] + w1i[j] * dr[j];
        const T a1r = ar[j] + tbr, a1i = ai[j] + tbi;
        const T b1r = ar[j] - tbr, b1i = ai[j] - tbi;
        const T c1r = cr[j] + tdr, c1i = ci[j] + tdi;
        const T d1r = cr[j] - tdr, d1i = ci[j] - tdi;

        // Span 2h: (a1, c1) with w2, (b1, d1) with w2 times -i.
        const T tcr = w2r[j] * c1r - w2i[j] * c1i;
        const T tci = w2r[j] * c1i + w2i[j] * c1r;
        const T ter = w2r[j] * d1r - w2i[j] * d1i;
        const T tei = w2r[j] * d1i + w2i[j] * d1r;
        ar[j] = a1r + tcr;
        ai[j] = a1i + tci;
        cr[j] = a1r - tcr;
        ci[j] = a1i - tci;
        // (ter, tei) times -i is (tei, -ter).
        br[j] = b1r + tei;
        bi[j] = b1i - ter;
        dr[j] = b1r - tei;
        di[j] = b1i + ter;
    }
}

/** doubleSpanBlock reading the quarters s and writing the quarters d. */
template <typename T>
FFT_INLINE void doubleSpanBlockFrom (SpanTwiddles<T> w, const T* __restrict sar, const T* __restrict sai,
                                     const T* __restrict sbr, const T* __restrict sbi, const T* __restrict scr,
                                     const T* __restrict sci, const T* __restrict sdr, const T* __restrict sdi,
                                     Quarters<T> d, std::size_t h)
{
    const T* __restrict w1r = w.w1r;
    const T* __restrict w1i = w.w1i;
    const T* __restrict w2r = w.w2r;
    const T* __restrict w2i = w.w2i;
    T* __restrict ar = d.ar;
    T* __restrict ai = d.ai;
    T* __restrict br = d.br;
    T* __restrict bi = d.bi;
    T* __restrict cr = d.cr;
    T* __restrict ci = d.ci;
    T* __restrict dr = d.dr;
    T* __restrict di = d.di;
    for (std::size_t j = 0; j < h; ++j)
    {
        // Span h: (a, b) and (c, d) with the twiddle w1.
        const T tbr = w1r[j] * sbr[j] - w1i[j] * sbi[j];
        const T tbi = w1r[j] * sbi[j] + w1i[j] * sbr[j];
        const T tdr = w1r[j] * sdr[j] - w1i[j] * sdi[j];
        const T tdi = w1r[j] * sdi[j] + w1i[j] * sdr[j];
        const T a1r = sar[j] + tbr, a1i = sai[j] + tbi;
        const T b1r = sar[j] - tbr, b1i = sai[j] - tbi;
        const T c1r = scr[j] + tdr, c1i = sci[j] + tdi;
        const T d1r = scr[j] - tdr, d1i = sci[j] - tdi;

        // Span 2h: (a1, c1) with w2, (b1, d1) with w2 times -i.
        const T tcr = w2r[j] * c1r - w2i[j] * c1i;
        const T tci = w2r[j] * c1i + w2i[j] * c1r;
        const T ter = w2r[j] * d1r - w2i[j] * d1i;
        const T tei = w2r[j] * d1i + w2i[j] * d1r;
        ar[j] = a1r + tcr;
        ai[j] = a1i + tci;
        cr[j] = a1r - tcr;
        ci[j] = a1i - tci;
        // (ter, tei) times -i is (tei, -ter).
        br[j] = b1r + tei;
        bi[j] = b1i - ter;
        dr[j] = b1r - tei;
        di[j] = b1i + ter;
    }
}

template <typename T> FFT_INLINE SpanTwiddles<T> spanTwiddles (const FFTTables<T>& tables, std::size_t h)
{
    return {tables.twiddleRe.data() + (h - 1), tables.twiddleIm.data() + (h - 1), tables.twiddleRe.data() + (2 * h - 1),
            tables.twiddleIm.data() + (2 * h - 1)};
}

/** The stages of spans h and 2h in one pass over blocks of 4h. */
template <typename T>
FFT_INLINE void doubleSpanPass (const FFTTables<T>& tables, T* re, T* im, std::size_t n, std::size_t h)
{
    const SpanTwiddles<T> w = spanTwiddles (tables, h);
    for (std::size_t k = 0; k < n; k += 4 * h)
        doubleSpanBlock (w, re + k, im + k, re + k + h, im + k + h, re + k + 2 * h, im + k + 2 * h, re + k + 3 * h,
                         im + k + 3 * h, h);
}

/** doubleSpanPass from (sre, sim) into (re, im). */
template <typename T>
FFT_INLINE void doubleSpanPassFrom (const FFTTables<T>& tables, const T* sre, const T* sim, T* re, T* im, std::size_t n,
                                    std::size_t h)
{
    const SpanTwiddles<T> w = spanTwiddles (tables, h);
    for (std::size_t k = 0; k < n; k += 4 * h)
        doubleSpanBlockFrom (w, sre + k, sim + k, sre + k + h, sim + k + h, sre + k + 2 * h, sim + k + 2 * h,
                             sre + k + 3 * h, sim + k + 3 * h,
                             Quarters<T>{re + k, im + k, re + k + h, im + k + h, re + k + 2 * h, im + k + 2 * h,
                                         re + k + 3 * h, im + k + 3 * h},
                             h);
}

/** The longest complex transform that gathers into a scratch on the stack (8 or 16 kB a part). */
constexpr vDSP_Length gatheringMaxLog2n = 10;

/** Forward complex transform of 8 to 2^gatheringMaxLog2n elements in place: the permutation and
    the first two stages go to a scratch, the next stage brings the data back. The same operations
    as the permuting path, so the same bits, without moving the data for the permutation alone.
*/
template <typename T> FFT_INLINE void forwardGathering (const FFTTables<T>& tables, T* re, T* im, vDSP_Length log2n)
{
    alignas (64) T scratchRe[std::size_t{1} << gatheringMaxLog2n];
    alignas (64) T scratchIm[std::size_t{1} << gatheringMaxLog2n];
    const std::size_t n = std::size_t{1} << log2n;
    gatheringFirstPass (tables, re, im, scratchRe, scratchIm, log2n);
    std::size_t h = 4;
    if ((log2n - 2) % 2 == 1)
    {
        spanPassFrom (tables, scratchRe, scratchIm, re, im, n, h);
        h *= 2;
    }
    else
    {
        doubleSpanPassFrom (tables, scratchRe, scratchIm, re, im, n, h);
        h *= 4;
    }
    for (; h < n; h *= 4)
        doubleSpanPass (tables, re, im, n, h);
}

/** Forward float transform of 64 to 2^gatheringMaxLog2n elements from (sre, sim) into (re, im),
    which must not overlap them: the permutation and the first three stages on whole vectors (eight
    lanes on AVX, four on any other processor) into (re, im), the remaining stages there in place.
    The same arithmetic lane by lane as the gathering path, so the same bits; that path reads its
    scratch back through a two-source pass, which vectorises poorly.
*/
template <bool avx>
FFT_INLINE void forwardThreeFrom (const FFTTables<float>& tables, const float* sre, const float* sim, float* re,
                                  float* im, vDSP_Length log2n)
{
    const std::size_t n = std::size_t{1} << log2n;
    if constexpr (avx)
        gatheringThreeSpans (tables, sre, sim, re, im, log2n);
    else
        gatheringThreeSpansSSE (tables, sre, sim, re, im, log2n);
    std::size_t h = 8;
    if ((log2n - 3) % 2 == 1)
    {
        spanPass (tables, re, im, n, h);
        h *= 2;
    }
    for (; h < n; h *= 4)
        doubleSpanPass (tables, re, im, n, h);
}

/** forwardThreeFrom in place, through a copy of the input on the stack. */
template <bool avx>
FFT_INLINE void forwardThreeInPlace (const FFTTables<float>& tables, float* re, float* im, vDSP_Length log2n)
{
    alignas (64) float scratchRe[std::size_t{1} << gatheringMaxLog2n];
    alignas (64) float scratchIm[std::size_t{1} << gatheringMaxLog2n];
    const std::size_t n = std::size_t{1} << log2n;
    for (std::size_t k = 0; k < n; ++k)
    {
        scratchRe[k] = re[k];
        scratchIm[k] = im[k];
    }
    forwardThreeFrom<avx> (tables, scratchRe, scratchIm, re, im, log2n);
}

/** The lengths forwardThreeFrom serves. */
constexpr bool servesThreeSpans (vDSP_Length log2n) { return log2n >= 6 && log2n <= gatheringMaxLog2n; }

/** Forward complex transform of 2^log2n elements in place. */
template <typename T, bool avx>
FFT_INLINE void forwardInPlace (const FFTTables<T>& tables, T* re, T* im, vDSP_Length log2n)
{
    if (log2n == 0)
        return;
    // In double the compiler already runs the in-place first pass on whole vectors, and the
    // gathering pass, element by element, costs more than the permutation it saves.
    if constexpr (std::is_same_v<T, float>)
        if (servesThreeSpans (log2n))
        {
            forwardThreeInPlace<avx> (tables, re, im, log2n);
            return;
        }
    if (std::is_same_v<T, float> && log2n >= 3 && log2n <= gatheringMaxLog2n)
    {
        forwardGathering (tables, re, im, log2n);
        return;
    }
    const std::size_t n = std::size_t{1} << log2n;
    bitReversePermute (tables, re, im, log2n);
    firstPass (re, im, n);
    std::size_t h = 4;
    if (log2n >= 3 && (log2n - 2) % 2 == 1)
    {
        spanPass (tables, re, im, n, h);
        h *= 2;
    }
    for (; h < n; h *= 4)
        doubleSpanPass (tables, re, im, n, h);
}

template <typename T, bool avx>
FFT_INLINE void complexInPlace (const FFTTables<T>& tables, T* re, T* im, vDSP_Length log2n, vDSPFFTDirection direction)
{
    if (direction == vDSP_FFT_INVERSE)
        forwardInPlace<T, avx> (tables, im, re, log2n);
    else
        forwardInPlace<T, avx> (tables, re, im, log2n);
}

/** The pairs (k, half - k), 0 < k < quarter, of the forward post-processing: Z into packed 2X.
    lo points at element 0 and hi at element half, so element half - k is *(hi - k); the two halves
    never overlap, which the restrict parameters tell the compiler so it can use whole vectors.
*/
template <typename T>
FFT_INLINE void forwardPostPairs (const T* __restrict wr, const T* __restrict wi, T* __restrict loRe,
                                  T* __restrict loIm, T* __restrict hiRe, T* __restrict hiIm, std::size_t quarter)
{
    for (std::size_t k = 1; k < quarter; ++k)
    {
        // A = Z[k], B = conj (Z[half - k]); E = A + B, O = A - B, P = W^k O.
        const T zr = loRe[k], zi = loIm[k], ur = *(hiRe - k), ui = *(hiIm - k);
        const T er = zr + ur, ei = zi - ui;
        const T orr = zr - ur, oi = zi + ui;
        const T pr = wr[k] * orr - wi[k] * oi;
        const T pi = wr[k] * oi + wi[k] * orr;
        // 2X[k] = E - iP, 2X[half - k] = conj (E) - i conj (P).
        loRe[k] = er + pi;
        loIm[k] = ei - pr;
        *(hiRe - k) = er - pi;
        *(hiIm - k) = -ei - pr;
    }
}

/** Packed signal z, already transformed in place to Z (n/2 elements), into packed 2X. */
template <typename T> FFT_INLINE void realForwardPost (const FFTTables<T>& tables, T* re, T* im, std::size_t half)
{
    const T r0 = re[0];
    const T i0 = im[0];
    re[0] = (r0 + i0) + (r0 + i0);
    im[0] = (r0 - i0) + (r0 - i0);
    if (half < 2)
        return;
    // e^(-2 pi i k / n) for the length n = 2 half is the span-half table.
    const std::size_t q = half / 2;
    forwardPostPairs (tables.twiddleRe.data() + (half - 1), tables.twiddleIm.data() + (half - 1), re, im, re + half,
                      im + half, q);
    re[q] = re[q] + re[q];
    im[q] = -(im[q] + im[q]);
}

/** One pair (k, m = half - k) of the inverse pre-processing: from Y[k] = (yrk, yik) and
    Y[m] = (yrm, yim), Z[k] = E + iQ and Z[m] = conj (E) + i conj (Q), where B = conj (Y[m]),
    E = Y[k] + B, O = Y[k] - B, Q = conj (W^k) O.
*/
template <typename T>
FFT_INLINE void inversePair (T wr, T wi, T yrk, T yik, T yrm, T yim, T& zrk, T& zik, T& zrm, T& zim)
{
    const T er = yrk + yrm, ei = yik - yim;
    const T orr = yrk - yrm, oi = yik + yim;
    const T qr = wr * orr + wi * oi;
    const T qi = wr * oi - wi * orr;
    zrk = er - qi;
    zik = ei + qr;
    zrm = er + qi;
    zim = qr - ei;
}

/** The inverse pairs from separate input arrays, halves addressed as in forwardPostPairs. */
template <typename T>
FFT_INLINE void inversePairsSeparate (const T* __restrict wr, const T* __restrict wi, const T* __restrict yLoRe,
                                      const T* __restrict yLoIm, const T* __restrict yHiRe, const T* __restrict yHiIm,
                                      T* __restrict loRe, T* __restrict loIm, T* __restrict hiRe, T* __restrict hiIm,
                                      std::size_t quarter)
{
    for (std::size_t k = 1; k < quarter; ++k)
        inversePair (wr[k], wi[k], yLoRe[k], yLoIm[k], *(yHiRe - k), *(yHiIm - k), loRe[k], loIm[k], *(hiRe - k),
                     *(hiIm - k));
}

/** The inverse pairs in place: each pair is read before it is written. The halves are addressed as
    in forwardPostPairs, so the compiler may take whole vectors of pairs.
*/
template <typename T>
FFT_INLINE void inversePairsInPlace (const T* __restrict wr, const T* __restrict wi, T* __restrict loRe,
                                     T* __restrict loIm, T* __restrict hiRe, T* __restrict hiIm, std::size_t quarter)
{
    for (std::size_t k = 1; k < quarter; ++k)
    {
        // inversePair's arithmetic, spelt out so the loop keeps its restrict promise.
        const T yrk = loRe[k], yik = loIm[k], yrm = *(hiRe - k), yim = *(hiIm - k);
        const T er = yrk + yrm, ei = yik - yim;
        const T orr = yrk - yrm, oi = yik + yim;
        const T qr = wr[k] * orr + wi[k] * oi;
        const T qi = wr[k] * oi - wi[k] * orr;
        loRe[k] = er - qi;
        loIm[k] = ei + qr;
        *(hiRe - k) = er + qi;
        *(hiIm - k) = qr - ei;
    }
}

/** Packed Hermitian spectrum Y from (yr, yi) into the Z whose inverse transform is S in signal
    order, written to (re, im). The arrays may be the same.
*/
template <typename T>
FFT_INLINE void realInversePre (const FFTTables<T>& tables, const T* yr, const T* yi, T* re, T* im, std::size_t half)
{
    const T y0 = yr[0];
    const T yn = yi[0];
    const std::size_t q = half / 2;
    const T yrq = yr[q];
    const T yiq = yi[q];
    re[0] = y0 + yn;
    im[0] = y0 - yn;
    if (half < 2)
        return;
    const T* wr = tables.twiddleRe.data() + (half - 1);
    const T* wi = tables.twiddleIm.data() + (half - 1);
    if (yr == re)
        inversePairsInPlace (wr, wi, re, im, re + half, im + half, q);
    else
        inversePairsSeparate (wr, wi, yr, yi, yr + half, yi + half, re, im, re + half, im + half, q);
    re[q] = yrq + yrq;
    im[q] = -(yiq + yiq);
}

template <typename T, bool avx>
FFT_INLINE void realTransformBody (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr, T* ci,
                                   vDSP_Length log2n, vDSPFFTDirection direction)
{
    if (log2n == 0)
        return; // a single real value has no pairs to move
    const std::size_t half = std::size_t{1} << (log2n - 1);
    if constexpr (std::is_same_v<T, float>)
        if (servesThreeSpans (log2n - 1))
        {
            // The first pass reads its input from other arrays than it writes: the packed
            // spectrum of the inverse is formed on the stack, and a forward transform into other
            // arrays reads its input where it lies, so neither needs a copy.
            if (direction == vDSP_FFT_INVERSE)
            {
                alignas (64) float zRe[std::size_t{1} << gatheringMaxLog2n];
                alignas (64) float zIm[std::size_t{1} << gatheringMaxLog2n];
                realInversePre (tables, ar, ai, zRe, zIm, half);
                forwardThreeFrom<avx> (tables, zIm, zRe, ci, cr, log2n - 1);
                return;
            }
            if (cr != ar && cr != ai && ci != ar && ci != ai)
            {
                forwardThreeFrom<avx> (tables, ar, ai, cr, ci, log2n - 1);
                realForwardPost (tables, cr, ci, half);
                return;
            }
        }
    if (direction == vDSP_FFT_INVERSE)
    {
        realInversePre (tables, ar, ai, cr, ci, half);
        complexInPlace<T, avx> (tables, cr, ci, log2n - 1, vDSP_FFT_INVERSE);
        return;
    }
    if (cr != ar)
        for (std::size_t k = 0; k < half; ++k)
        {
            cr[k] = ar[k];
            ci[k] = ai[k];
        }
    complexInPlace<T, avx> (tables, cr, ci, log2n - 1, vDSP_FFT_FORWARD);
    realForwardPost (tables, cr, ci, half);
}

template <typename T, bool avx>
FFT_INLINE void complexTransformBody (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr, T* ci,
                                      vDSP_Length log2n, vDSPFFTDirection direction)
{
    const std::size_t n = std::size_t{1} << log2n;
    if (cr != ar)
        for (std::size_t k = 0; k < n; ++k)
        {
            cr[k] = ar[k];
            ci[k] = ai[k];
        }
    complexInPlace<T, avx> (tables, cr, ci, log2n, direction);
}

// Every step above is forced inline into the two entry points below, so each is compiled as a
// whole: once for any x86-64 processor and once with AVX, whose wider vectors the butterfly loops
// use. The set-up picks one when it is made. Both do the same operations in the same order, lane
// by lane and without fused multiply-adds, so they give the same bits.

template <typename T>
void realTransformPortable (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr, T* ci, vDSP_Length log2n,
                            vDSPFFTDirection direction)
{
    realTransformBody<T, false> (tables, ar, ai, cr, ci, log2n, direction);
}

template <typename T>
__attribute__ ((target ("avx"))) void realTransformAvx (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr,
                                                        T* ci, vDSP_Length log2n, vDSPFFTDirection direction)
{
    realTransformBody<T, true> (tables, ar, ai, cr, ci, log2n, direction);
}

template <typename T>
void complexTransformPortable (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr, T* ci, vDSP_Length log2n,
                               vDSPFFTDirection direction)
{
    complexTransformBody<T, false> (tables, ar, ai, cr, ci, log2n, direction);
}

template <typename T>
__attribute__ ((target ("avx"))) void complexTransformAvx (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr,
                                                           T* ci, vDSP_Length log2n, vDSPFFTDirection direction)
{
    complexTransformBody<T, true> (tables, ar, ai, cr, ci, log2n, direction);
}

template <typename T>
void realTransform (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr, T* ci, vDSP_Length log2n,
                    vDSPFFTDirection direction)
{
    if (tables.avx && highestLevel.load (std::memory_order_relaxed) >= 7)
        realTransformAvx (tables, ar, ai, cr, ci, log2n, direction);
    else
        realTransformPortable (tables, ar, ai, cr, ci, log2n, direction);
}

template <typename T>
void complexTransform (const FFTTables<T>& tables, const T* ar, const T* ai, T* cr, T* ci, vDSP_Length log2n,
                       vDSPFFTDirection direction)
{
    if (tables.avx && highestLevel.load (std::memory_order_relaxed) >= 7)
        complexTransformAvx (tables, ar, ai, cr, ci, log2n, direction);
    else
        complexTransformPortable (tables, ar, ai, cr, ci, log2n, direction);
}

template <typename Setup, typename Data> Setup createSetup (vDSP_Length log2n, vDSPFFTRadix radix)
{
    if (radix != vDSP_FFT_RADIX2 || log2n > vDSP_FFT_MAX_LOG2N)
        return nullptr;
    try
    {
        auto* setup = new Data();
        try
        {
            buildTables (*setup, log2n);
        }
        catch (...)
        {
            delete setup;
            throw;
        }
        return setup;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace

struct vDSPFFTSetupData : FFTTables<float>
{
};

struct vDSPFFTSetupDataD : FFTTables<double>
{
};

namespace
{
// Every transform entry in both precisions: unit strides only, a length the set-up serves, the
// transform of A into C (the same arrays for the in-place forms).
template <auto transform, typename Setup, typename Split>
void transformEntry (Setup setup, const Split* A, vDSP_Stride strideA, const Split* C, vDSP_Stride strideC,
                     vDSP_Length log2n, vDSPFFTDirection direction)
{
    assert (strideA == 1 && strideC == 1 && log2n <= setup->maxLog2n);
    (void)strideA;
    (void)strideC;
    transform (*setup, A->realp, A->imagp, C->realp, C->imagp, log2n, direction);
}
} // namespace

vDSPFFTSetup vDSP_create_fftsetup (vDSP_Length log2n, vDSPFFTRadix radix)
{
    return createSetup<vDSPFFTSetup, vDSPFFTSetupData> (log2n, radix);
}

vDSPFFTSetupD vDSP_create_fftsetupD (vDSP_Length log2n, vDSPFFTRadix radix)
{
    return createSetup<vDSPFFTSetupD, vDSPFFTSetupDataD> (log2n, radix);
}

void vDSP_destroy_fftsetup (vDSPFFTSetup setup) { delete setup; }

void vDSP_destroy_fftsetupD (vDSPFFTSetupD setup) { delete setup; }

void vDSP_fft_zript (vDSPFFTSetup setup, const vDSPSplitComplex* C, vDSP_Stride strideC, const vDSPSplitComplex*,
                     vDSP_Length log2n, vDSPFFTDirection direction)
{
    transformEntry<realTransform<float>> (setup, C, strideC, C, strideC, log2n, direction);
}

void vDSP_fft_zriptD (vDSPFFTSetupD setup, const vDSPSplitComplexD* C, vDSP_Stride strideC, const vDSPSplitComplexD*,
                      vDSP_Length log2n, vDSPFFTDirection direction)
{
    transformEntry<realTransform<double>> (setup, C, strideC, C, strideC, log2n, direction);
}

void vDSP_fft_zropt (vDSPFFTSetup setup, const vDSPSplitComplex* A, vDSP_Stride strideA, const vDSPSplitComplex* C,
                     vDSP_Stride strideC, const vDSPSplitComplex*, vDSP_Length log2n, vDSPFFTDirection direction)
{
    transformEntry<realTransform<float>> (setup, A, strideA, C, strideC, log2n, direction);
}

void vDSP_fft_zroptD (vDSPFFTSetupD setup, const vDSPSplitComplexD* A, vDSP_Stride strideA, const vDSPSplitComplexD* C,
                      vDSP_Stride strideC, const vDSPSplitComplexD*, vDSP_Length log2n, vDSPFFTDirection direction)
{
    transformEntry<realTransform<double>> (setup, A, strideA, C, strideC, log2n, direction);
}

void vDSP_fft_zopt (vDSPFFTSetup setup, const vDSPSplitComplex* A, vDSP_Stride strideA, const vDSPSplitComplex* C,
                    vDSP_Stride strideC, const vDSPSplitComplex*, vDSP_Length log2n, vDSPFFTDirection direction)
{
    transformEntry<complexTransform<float>> (setup, A, strideA, C, strideC, log2n, direction);
}

void vDSP_fft_zoptD (vDSPFFTSetupD setup, const vDSPSplitComplexD* A, vDSP_Stride strideA, const vDSPSplitComplexD* C,
                     vDSP_Stride strideC, const vDSPSplitComplexD*, vDSP_Length log2n, vDSPFFTDirection direction)
{
    transformEntry<complexTransform<double>> (setup, A, strideA, C, strideC, log2n, direction);
}

void vDSP_FFT_setHighestLevel (int level) noexcept { highestLevel.store (level, std::memory_order_relaxed); }

bool vDSP_FFT_runsAVX() noexcept { return processorRunsAVX() && highestLevel.load (std::memory_order_relaxed) >= 7; }
