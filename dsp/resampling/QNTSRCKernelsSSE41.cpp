#include "dsp/resampling/QNTSRCKernels.h"

#include <immintrin.h>
#include <utility>

namespace
{
// Two doubles, for the zip of the branches.
struct Lanes
{
    using T = __m128d;
    static constexpr unsigned lanes = 2;
    static T loadu (const double* p) noexcept { return _mm_loadu_pd (p); }
    // Two floats in the low half of a vector.
    static __m128 narrow (T v) noexcept { return _mm_cvtpd_ps (v); }
    static void storeInterleaved (float* p, __m128 a, __m128 b) noexcept { _mm_storeu_ps (p, _mm_unpacklo_ps (a, b)); }
};

#include "dsp/resampling/QNTSRCKernels.inl"

// The up-sampler's loop of its own: each multiply-add of the SSE4.1 class is a rounded product and
// a rounded sum, and there an add can read memory only at an aligned address, so the shared loop
// would load every sample separately and copy the shared ones.

/** Vector u of outputs at the tap pair `pass` steps on from the pointers. The even branch's
    forward sample is the odd branch's of the pass before, still in a register (forward), which
    then takes this pass's next forward sample for the pass after: one load per sample, no copy,
    the taps (the first two of each spread tap, aligned) read by the multiplies. Written out, as
    the compiler copies and reloads:
        mirrored = back;  forward += mirrored;  forward *= e;  sumEven += forward;
        forward = next;  mirrored += forward;  mirrored *= o;  sumOdd += mirrored,
    the operations and roundings of the shared loop.
*/
template <unsigned u, unsigned pass>
[[gnu::always_inline]] inline void upStep (const double* back, const double* ahead, const double* e, const double* o,
                                           __m128d& forward, __m128d& sumEven, __m128d& sumOdd) noexcept
{
    constexpr int vector = 16 * static_cast<int> (u);
    constexpr int step = 8 * static_cast<int> (pass);
    __m128d mirrored;

    asm("movupd %c[atBack](%[back]), %[mirrored]\n\t"
        "addpd %[mirrored], %[forward]\n\t"
        "mulpd %c[atTap](%[e]), %[forward]\n\t"
        "addpd %[forward], %[sumEven]\n\t"
        "movupd %c[atNext](%[ahead]), %[forward]\n\t"
        "addpd %[forward], %[mirrored]\n\t"
        "mulpd %c[atTap](%[o]), %[mirrored]\n\t"
        "addpd %[mirrored], %[sumOdd]"
        : [sumEven] "+x"(sumEven), [sumOdd] "+x"(sumOdd), [forward] "+x"(forward), [mirrored] "=&x"(mirrored)
        : [back] "r"(back), [ahead] "r"(ahead), [e] "r"(e), [o] "r"(o), [atBack] "i"(vector - step),
          [atNext] "i"(vector + step), [atTap] "i"(4 * step)
        : "memory");
}

template <unsigned pass, unsigned... u>
[[gnu::always_inline]] inline void upPass (const double* back, const double* ahead, const double* e, const double* o,
                                           __m128d* forward, __m128d* sumEven, __m128d* sumOdd,
                                           std::integer_sequence<unsigned, u...>) noexcept
{
    (upStep<u, pass> (back, ahead, e, o, forward[u], sumEven[u], sumOdd[u]), ...);
}

/** Which of a step's two samples lies at a multiple of 16 bytes, so that the add may read it from
    memory: with the rows aligned and the outputs starting at an even index, that follows from the
    branch (its mirror is even or odd) and the parity of the pass.
*/
enum class Aligned
{
    neither,
    ahead,
    back
};

/** The down-sampler's step: vector u of outputs at the tap pair `pass` steps on from the pointers,
    sum += (ahead[pass] + back[-pass]) tap, the product and the sum rounded by themselves: the
    library's symmetric FIR, the pair added before the multiply. The tap is read by the multiply,
    an aligned sample by the add.
*/
template <unsigned u, unsigned pass, Aligned aligned>
[[gnu::always_inline]] inline void downStep (const double* back, const double* ahead, const double* tap,
                                             __m128d& sum) noexcept
{
    constexpr int vector = 16 * static_cast<int> (u);
    constexpr int step = 8 * static_cast<int> (pass);
    __m128d pair, forward;

    if constexpr (aligned == Aligned::ahead)
        asm("movupd %c[atBack](%[back]), %[pair]\n\t"
            "addpd %c[atAhead](%[ahead]), %[pair]\n\t"
            "mulpd %c[atTap](%[tap]), %[pair]\n\t"
            "addpd %[pair], %[sum]"
            : [sum] "+x"(sum), [pair] "=&x"(pair)
            : [back] "r"(back), [ahead] "r"(ahead), [tap] "r"(tap), [atBack] "i"(vector - step),
              [atAhead] "i"(vector + step), [atTap] "i"(4 * step)
            : "memory");
    else if constexpr (aligned == Aligned::back)
        asm("movupd %c[atAhead](%[ahead]), %[pair]\n\t"
            "addpd %c[atBack](%[back]), %[pair]\n\t"
            "mulpd %c[atTap](%[tap]), %[pair]\n\t"
            "addpd %[pair], %[sum]"
            : [sum] "+x"(sum), [pair] "=&x"(pair)
            : [back] "r"(back), [ahead] "r"(ahead), [tap] "r"(tap), [atBack] "i"(vector - step),
              [atAhead] "i"(vector + step), [atTap] "i"(4 * step)
            : "memory");
    else
        asm("movupd %c[atBack](%[back]), %[pair]\n\t"
            "movupd %c[atAhead](%[ahead]), %[forward]\n\t"
            "addpd %[forward], %[pair]\n\t"
            "mulpd %c[atTap](%[tap]), %[pair]\n\t"
            "addpd %[pair], %[sum]"
            : [sum] "+x"(sum), [pair] "=&x"(pair), [forward] "=&x"(forward)
            : [back] "r"(back), [ahead] "r"(ahead), [tap] "r"(tap), [atBack] "i"(vector - step),
              [atAhead] "i"(vector + step), [atTap] "i"(4 * step)
            : "memory");
}

template <unsigned pass, Aligned aligned, unsigned... u>
[[gnu::always_inline]] inline void downPass (const double* back, const double* ahead, const double* tap, __m128d* sum,
                                             std::integer_sequence<unsigned, u...>) noexcept
{
    (downStep<u, pass, aligned> (back, ahead, tap, sum[u]), ...);
}

/** All pairs of one branch for `width` vectors of outputs: row from the first output (an even
    index of an aligned row), mirror 2P (even branch) or 2P - 1 (odd branch) samples on. Even pairs
    i start both samples at an even index in the even branch, the forward one in the odd branch;
    odd pairs neither in the even branch, the mirrored one in the odd branch.
*/
template <unsigned width, bool oddBranch>
[[gnu::always_inline]] inline void downBranch (const double* row, const double* taps, unsigned pairs,
                                               __m128d* sum) noexcept
{
    constexpr auto vectors = std::make_integer_sequence<unsigned, width>();
    constexpr Aligned first = Aligned::ahead;
    constexpr Aligned second = oddBranch ? Aligned::back : Aligned::neither;
    const double* back = row + 2 * pairs - (oddBranch ? 1 : 0);
    const double* ahead = row;
    const double* tap = taps;
    unsigned i = 0;

    for (; i + 2 <= pairs; i += 2, back -= 2, ahead += 2, tap += 8)
    {
        downPass<0, first> (back, ahead, tap, sum, vectors);
        downPass<1, second> (back, ahead, tap, sum, vectors);
    }

    if (i < pairs)
        downPass<0, first> (back, ahead, tap, sum, vectors);
}

/** Both branches for `width` vectors of outputs from k. */
template <unsigned width>
[[gnu::always_inline]] inline void downVectors (const double* evenRow, const double* oddRow, const double* e4,
                                                const double* o4, unsigned pairs, double* out, unsigned k) noexcept
{
    __m128d sum[width];

    for (unsigned u = 0; u < width; ++u)
        sum[u] = _mm_setzero_pd();

    downBranch<width, false> (evenRow + k, e4, pairs, sum);

    for (unsigned u = 0; u < width; ++u)
        sum[u] =
            _mm_add_pd (_mm_mul_pd (_mm_loadu_pd (evenRow + k + 2 * u + pairs), _mm_load_pd (e4 + 4 * pairs)), sum[u]);

    downBranch<width, true> (oddRow + k, o4, pairs, sum);

    for (unsigned u = 0; u < width; ++u)
        _mm_storeu_pd (out + k + 2 * u, sum[u]);
}
} // namespace

void QNTSRCKernels::downTwoPhaseSSE41 (const double* evenRow, const double* oddRow, const double* e4, const double* o4,
                                       unsigned pairs, double* out, unsigned n) noexcept
{
    // Eight vectors a pass: eight sums and two samples in the registers, and a host block of a
    // multiple of 16 frames has no remainder.
    constexpr unsigned width = 8;
    unsigned k = 0;

    for (; k + 2 * width <= n; k += 2 * width)
        downVectors<width> (evenRow, oddRow, e4, o4, pairs, out, k);

    for (; k + 2 <= n; k += 2)
        downVectors<1> (evenRow, oddRow, e4, o4, pairs, out, k);

    for (; k < n; ++k)
    {
        const double* x = evenRow + k;
        const double* y = oddRow + k;
        double sum = 0.0;

        for (unsigned i = 0; i < pairs; ++i)
            sum = (x[i] + x[2 * pairs - i]) * e4[4 * i] + sum;

        sum = x[pairs] * e4[4 * pairs] + sum;

        for (unsigned i = 0; i < pairs; ++i)
            sum = (y[i] + y[2 * pairs - 1 - i]) * o4[4 * i] + sum;

        out[k] = sum;
    }
}

void QNTSRCKernels::upTwoPhaseSSE41 (const double* x, const double* e4, const double* o4, unsigned pairs, double* even,
                                     double* odd, unsigned n) noexcept
{
    // Five vectors a pass: ten sums, five carried samples and the mirrored one fill the registers.
    constexpr unsigned width = 5;
    constexpr auto vectors = std::make_integer_sequence<unsigned, width>();
    const unsigned mirror = 2 * pairs;
    unsigned m = 0;

    for (; m + 2 * width <= n; m += 2 * width)
    {
        const double* p = x + m;
        __m128d sumEven[width], sumOdd[width], forward[width];

        for (unsigned u = 0; u < width; ++u)
        {
            sumEven[u] = sumOdd[u] = _mm_setzero_pd();
            forward[u] = _mm_loadu_pd (p + 2 * u);
        }

        // Two passes per step: the second reads one sample and one tap further on.
        const double* back = p + mirror;
        const double* ahead = p + 1;
        const double* e = e4;
        const double* o = o4;
        unsigned i = 0;

        for (; i + 2 <= pairs; i += 2, back -= 2, ahead += 2, e += 8, o += 8)
        {
            upPass<0> (back, ahead, e, o, forward, sumEven, sumOdd, vectors);
            upPass<1> (back, ahead, e, o, forward, sumEven, sumOdd, vectors);
        }

        if (i < pairs)
            upPass<0> (back, ahead, e, o, forward, sumEven, sumOdd, vectors);

        const __m128d centre = _mm_load_pd (e4 + 4 * pairs);

        for (unsigned u = 0; u < width; ++u)
        {
            _mm_storeu_pd (even + m + 2 * u,
                           _mm_add_pd (_mm_mul_pd (_mm_loadu_pd (p + 2 * u + pairs), centre), sumEven[u]));
            _mm_storeu_pd (odd + m + 2 * u, sumOdd[u]);
        }
    }

    for (; m + 2 <= n; m += 2)
    {
        const double* p = x + m;
        __m128d sumEven = _mm_setzero_pd();
        __m128d sumOdd = _mm_setzero_pd();

        for (unsigned i = 0; i < pairs; ++i)
        {
            const __m128d back = _mm_loadu_pd (p + mirror - i);
            sumEven =
                _mm_add_pd (_mm_mul_pd (_mm_add_pd (_mm_loadu_pd (p + i), back), _mm_load_pd (e4 + 4 * i)), sumEven);
            sumOdd =
                _mm_add_pd (_mm_mul_pd (_mm_add_pd (_mm_loadu_pd (p + i + 1), back), _mm_load_pd (o4 + 4 * i)), sumOdd);
        }

        _mm_storeu_pd (even + m,
                       _mm_add_pd (_mm_mul_pd (_mm_loadu_pd (p + pairs), _mm_load_pd (e4 + 4 * pairs)), sumEven));
        _mm_storeu_pd (odd + m, sumOdd);
    }

    for (; m < n; ++m)
    {
        const double* p = x + m;
        double sumEven = 0.0;
        double sumOdd = 0.0;

        for (unsigned i = 0; i < pairs; ++i)
        {
            sumEven = (p[i] + p[mirror - i]) * e4[4 * i] + sumEven;
            sumOdd = (p[i + 1] + p[mirror - i]) * o4[4 * i] + sumOdd;
        }

        even[m] = p[pairs] * e4[4 * pairs] + sumEven;
        odd[m] = sumOdd;
    }
}

void QNTSRCKernels::interleaveSSE41 (const double* even, const double* odd, float* out, unsigned n) noexcept
{
    interleaveLoop<Lanes> (even, odd, out, n);
}
