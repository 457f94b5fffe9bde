#include "dsp/resampling/QNTSRCKernels.h"

#include <immintrin.h>
#include <utility>

namespace
{
// Four doubles, each multiply-add rounded once, as in the vector library's fused classes.
struct Lanes
{
    using T = __m256d;
    static constexpr unsigned lanes = 4;
    static T zero() noexcept { return _mm256_setzero_pd(); }
    static T set1 (double v) noexcept { return _mm256_set1_pd (v); }
    static T loadu (const double* p) noexcept { return _mm256_loadu_pd (p); }
    static void storeu (double* p, T v) noexcept { _mm256_storeu_pd (p, v); }
    static T inRegister (T v) noexcept
    {
        asm("" : "+x"(v));
        return v;
    }
    static T add (T a, T b) noexcept { return _mm256_add_pd (a, b); }
    static T mulAdd (T a, T b, T c) noexcept { return _mm256_fmadd_pd (a, b, c); }
    static double mulAdd1 (double a, double b, double c) noexcept
    {
        return _mm_cvtsd_f64 (_mm_fmadd_sd (_mm_set_sd (a), _mm_set_sd (b), _mm_set_sd (c)));
    }
    static __m128 narrow (T v) noexcept { return _mm256_cvtpd_ps (v); }
    static void storeInterleaved (float* p, __m128 a, __m128 b) noexcept
    {
        _mm_storeu_ps (p, _mm_unpacklo_ps (a, b));
        _mm_storeu_ps (p + 4, _mm_unpackhi_ps (a, b));
    }
};

#include "dsp/resampling/QNTSRCKernels.inl"

// The wide part of the loop, written out: the compiler keeps each spread tap in a register, which
// costs a load per tap and pass and leaves room for only four vectors of outputs, and it forms
// some addresses with instructions of their own. Read from memory by the multiply-adds, the taps
// take no register and no instruction, and six vectors share each pass.
constexpr unsigned width = 6;

/** Vector u of outputs at the tap pair `pass` steps on from the pointers: mirrored = back[-pass],
    sumEven += (ahead[pass] + mirrored) e, sumOdd += (ahead[pass + 1] + mirrored) o, each
    multiply-add rounded once; the operations and roundings of the shared loop. The pointers stay in
    registers; every offset is a constant of the instruction.
*/
template <unsigned u, unsigned pass>
[[gnu::always_inline]] inline void upStep (const double* back, const double* ahead, const double* e, const double* o,
                                           __m256d& sumEven, __m256d& sumOdd) noexcept
{
    constexpr int vector = 32 * static_cast<int> (u);
    constexpr int step = 8 * static_cast<int> (pass);
    __m256d mirrored, evenPair, oddPair;

    asm("vmovupd %c[atBack](%[back]), %[mirrored]\n\t"
        "vaddpd %c[atAhead](%[ahead]), %[mirrored], %[evenPair]\n\t"
        "vaddpd %c[atNext](%[ahead]), %[mirrored], %[oddPair]\n\t"
        "vfmadd231pd %c[atTap](%[e]), %[evenPair], %[sumEven]\n\t"
        "vfmadd231pd %c[atTap](%[o]), %[oddPair], %[sumOdd]"
        : [sumEven] "+x"(sumEven), [sumOdd] "+x"(sumOdd), [mirrored] "=&x"(mirrored), [evenPair] "=&x"(evenPair),
          [oddPair] "=&x"(oddPair)
        : [back] "r"(back), [ahead] "r"(ahead), [e] "r"(e), [o] "r"(o), [atBack] "i"(vector - step),
          [atAhead] "i"(vector + step), [atNext] "i"(vector + step + 8), [atTap] "i"(4 * step)
        : "memory");
}

template <unsigned pass, unsigned... u>
[[gnu::always_inline]] inline void upPass (const double* back, const double* ahead, const double* e, const double* o,
                                           __m256d* sumEven, __m256d* sumOdd,
                                           std::integer_sequence<unsigned, u...>) noexcept
{
    (upStep<u, pass> (back, ahead, e, o, sumEven[u], sumOdd[u]), ...);
}
/** The down-sampler's step: vector u of outputs at the tap pair `pass` steps on from the pointers,
    sum += (ahead[pass] + back[-pass]) tap, rounded once: the library's symmetric FIR, the pair
    added before the multiply-add.
*/
template <unsigned u, unsigned pass>
[[gnu::always_inline]] inline void downStep (const double* back, const double* ahead, const double* tap,
                                             __m256d& sum) noexcept
{
    constexpr int vector = 32 * static_cast<int> (u);
    constexpr int step = 8 * static_cast<int> (pass);
    __m256d pair;

    asm("vmovupd %c[atBack](%[back]), %[pair]\n\t"
        "vaddpd %c[atAhead](%[ahead]), %[pair], %[pair]\n\t"
        "vfmadd231pd %c[atTap](%[tap]), %[pair], %[sum]"
        : [sum] "+x"(sum), [pair] "=&x"(pair)
        : [back] "r"(back), [ahead] "r"(ahead), [tap] "r"(tap), [atBack] "i"(vector - step),
          [atAhead] "i"(vector + step), [atTap] "i"(4 * step)
        : "memory");
}

template <unsigned pass, unsigned... u>
[[gnu::always_inline]] inline void downPass (const double* back, const double* ahead, const double* tap, __m256d* sum,
                                             std::integer_sequence<unsigned, u...>) noexcept
{
    (downStep<u, pass> (back, ahead, tap, sum[u]), ...);
}

/** All pairs of one branch for `width` vectors of outputs: row from the first output, mirror 2P
    (even) or 2P - 1 (odd) samples on.
*/
template <unsigned width>
[[gnu::always_inline]] inline void downBranch (const double* row, unsigned mirror, const double* taps, unsigned pairs,
                                               __m256d* sum) noexcept
{
    constexpr auto vectors = std::make_integer_sequence<unsigned, width>();
    const double* back = row + mirror;
    const double* ahead = row;
    const double* tap = taps;
    unsigned i = 0;

    for (; i + 2 <= pairs; i += 2, back -= 2, ahead += 2, tap += 8)
    {
        downPass<0> (back, ahead, tap, sum, vectors);
        downPass<1> (back, ahead, tap, sum, vectors);
    }

    if (i < pairs)
        downPass<0> (back, ahead, tap, sum, vectors);
}

/** Both branches for `width` vectors of outputs from k. */
template <unsigned width>
[[gnu::always_inline]] inline void downVectors (const double* evenRow, const double* oddRow, const double* e4,
                                                const double* o4, unsigned pairs, double* out, unsigned k) noexcept
{
    __m256d sum[width];

    for (unsigned u = 0; u < width; ++u)
        sum[u] = _mm256_setzero_pd();

    downBranch<width> (evenRow + k, 2 * pairs, e4, pairs, sum);

    for (unsigned u = 0; u < width; ++u)
        sum[u] =
            _mm256_fmadd_pd (_mm256_loadu_pd (evenRow + k + 4 * u + pairs), _mm256_loadu_pd (e4 + 4 * pairs), sum[u]);

    downBranch<width> (oddRow + k, 2 * pairs - 1, o4, pairs, sum);

    for (unsigned u = 0; u < width; ++u)
        _mm256_storeu_pd (out + k + 4 * u, sum[u]);
}
} // namespace

void QNTSRCKernels::downTwoPhaseAVX2 (const double* evenRow, const double* oddRow, const double* e4, const double* o4,
                                      unsigned pairs, double* out, unsigned n) noexcept
{
    // Eight vectors a pass: eight sums and the pair in the registers, and a host block of a
    // multiple of 32 frames has no remainder.
    constexpr unsigned width = 8;
    unsigned k = 0;

    for (; k + 4 * width <= n; k += 4 * width)
        downVectors<width> (evenRow, oddRow, e4, o4, pairs, out, k);

    for (; k + 4 <= n; k += 4)
        downVectors<1> (evenRow, oddRow, e4, o4, pairs, out, k);

    for (; k < n; ++k)
    {
        const double* x = evenRow + k;
        const double* y = oddRow + k;
        double sum = 0.0;

        for (unsigned i = 0; i < pairs; ++i)
            sum = Lanes::mulAdd1 (x[i] + x[2 * pairs - i], e4[4 * i], sum);

        sum = Lanes::mulAdd1 (x[pairs], e4[4 * pairs], sum);

        for (unsigned i = 0; i < pairs; ++i)
            sum = Lanes::mulAdd1 (y[i] + y[2 * pairs - 1 - i], o4[4 * i], sum);

        out[k] = sum;
    }
}

void QNTSRCKernels::upTwoPhaseAVX2 (const double* x, const double* e4, const double* o4, unsigned pairs, double* even,
                                    double* odd, unsigned n) noexcept
{
    const unsigned mirror = 2 * pairs;
    unsigned m = 0;

    for (; m + 4 * width <= n; m += 4 * width)
    {
        const double* p = x + m;
        __m256d sumEven[width], sumOdd[width];

        for (unsigned u = 0; u < width; ++u)
            sumEven[u] = sumOdd[u] = _mm256_setzero_pd();

        const double* back = p + mirror;
        const double* ahead = p;
        const double* e = e4;
        const double* o = o4;

        constexpr auto vectors = std::make_integer_sequence<unsigned, width>();
        unsigned i = 0;

        // Two passes per step: the second reads one sample and one tap further on.
        for (; i + 2 <= pairs; i += 2, back -= 2, ahead += 2, e += 8, o += 8)
        {
            upPass<0> (back, ahead, e, o, sumEven, sumOdd, vectors);
            upPass<1> (back, ahead, e, o, sumEven, sumOdd, vectors);
        }

        if (i < pairs)
            upPass<0> (back, ahead, e, o, sumEven, sumOdd, vectors);

        const __m256d centre = _mm256_loadu_pd (e4 + 4 * pairs);

        for (unsigned u = 0; u < width; ++u)
        {
            _mm256_storeu_pd (even + m + 4 * u,
                              _mm256_fmadd_pd (_mm256_loadu_pd (p + 4 * u + pairs), centre, sumEven[u]));
            _mm256_storeu_pd (odd + m + 4 * u, sumOdd[u]);
        }
    }

    upTwoPhaseLoop<Lanes> (x, e4, o4, pairs, even, odd, n, m);
}

void QNTSRCKernels::interleaveAVX2 (const double* even, const double* odd, float* out, unsigned n) noexcept
{
    interleaveLoop<Lanes> (even, odd, out, n);
}
