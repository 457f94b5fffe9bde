// The FFT stand-ins against a direct DFT computed in double, on random data of every power-of-two
// length from 1 to 65536, plus the packing routines and the set-up's limits.

#include "DirectDFT.h"

#include "platform/accelerate/vDSPFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <type_traits>
#include <vector>

namespace
{
using namespace corvane_test;
using cd = std::complex<double>;

// Api<T> gives the float and double vDSP entry points shared names so that every typed test runs
// in both precisions. Split arrays always use stride 1.
template <typename T> struct Api;

template <> struct Api<float>
{
    using Split = vDSPSplitComplex;
    using Setup = vDSPFFTSetup;
    // Only vDSP_FFT_RADIX2 is requested. RefusesOtherRadicesAndHugeLengths shows that other
    // radices give nullptr.
    static Setup create (vDSP_Length log2n) { return vDSP_create_fftsetup (log2n, vDSP_FFT_RADIX2); }
    static void destroy (Setup s) { vDSP_destroy_fftsetup (s); }
    static void zopt (Setup s, const Split* a, const Split* c, const Split* t, vDSP_Length l, vDSPFFTDirection d)
    {
        vDSP_fft_zopt (s, a, 1, c, 1, t, l, d);
    }
    static void zropt (Setup s, const Split* a, const Split* c, const Split* t, vDSP_Length l, vDSPFFTDirection d)
    {
        vDSP_fft_zropt (s, a, 1, c, 1, t, l, d);
    }
    static void zript (Setup s, const Split* c, const Split* t, vDSP_Length l, vDSPFFTDirection d)
    {
        vDSP_fft_zript (s, c, 1, t, l, d);
    }
    // The interleaved stride of 2 counts scalars, so consecutive (re, im) pairs go to consecutive
    // split elements.
    static void ctoz (const float* c, const Split* z, vDSP_Length n) { vDSP_ctoz (c, 2, z, 1, n); }
    static void ztoc (const Split* z, float* c, vDSP_Length n) { vDSP_ztoc (z, 1, c, 2, n); }
    // The relative error allowed per stage. Tests multiply it by log2n + 1 and, where data is
    // random, by the input's norm2.
    static constexpr double tolerance = 2.0e-6;
};

template <> struct Api<double>
{
    using Split = vDSPSplitComplexD;
    using Setup = vDSPFFTSetupD;
    static Setup create (vDSP_Length log2n) { return vDSP_create_fftsetupD (log2n, vDSP_FFT_RADIX2); }
    static void destroy (Setup s) { vDSP_destroy_fftsetupD (s); }
    static void zopt (Setup s, const Split* a, const Split* c, const Split* t, vDSP_Length l, vDSPFFTDirection d)
    {
        vDSP_fft_zoptD (s, a, 1, c, 1, t, l, d);
    }
    static void zropt (Setup s, const Split* a, const Split* c, const Split* t, vDSP_Length l, vDSPFFTDirection d)
    {
        vDSP_fft_zroptD (s, a, 1, c, 1, t, l, d);
    }
    static void zript (Setup s, const Split* c, const Split* t, vDSP_Length l, vDSPFFTDirection d)
    {
        vDSP_fft_zriptD (s, c, 1, t, l, d);
    }
    static void ctoz (const double* c, const Split* z, vDSP_Length n) { vDSP_ctozD (c, 2, z, 1, n); }
    static void ztoc (const Split* z, double* c, vDSP_Length n) { vDSP_ztocD (z, 1, c, 2, n); }
    static constexpr double tolerance = 4.0e-15;
};

/** Owns a set-up for one test. */
template <typename T> struct ScopedSetup
{
    // Owns one set-up. Copying is deleted, so each set-up is destroyed exactly once.
    explicit ScopedSetup (vDSP_Length log2n) : setup (Api<T>::create (log2n)) {}
    ~ScopedSetup() { Api<T>::destroy (setup); }
    ScopedSetup (const ScopedSetup&) = delete;
    ScopedSetup& operator= (const ScopedSetup&) = delete;
    typename Api<T>::Setup setup;
};

/** Split arrays with their descriptor. */
template <typename T> struct SplitBuffer
{
    // split points into re and im. Assigning new vectors to re or im may reallocate, so the tests
    // rebuild split after each assignment.
    explicit SplitBuffer (std::size_t n) : re (n), im (n), split{re.data(), im.data()} {}
    std::vector<T> re, im;
    typename Api<T>::Split split;
};

/** The bins worth checking: all of them for short lengths, a fixed sample with both ends for long ones. */
std::vector<std::size_t> binsToCheck (std::size_t n, std::mt19937& rng)
{
    std::vector<std::size_t> bins;
    if (n <= 1024)
    {
        for (std::size_t k = 0; k < n; ++k)
            bins.push_back (k);
        return bins;
    }
    bins = {0, 1, 2, n / 4, n / 2 - 1, n / 2, n / 2 + 1, n - 1};
    std::uniform_int_distribution<std::size_t> pick (0, n - 1);
    for (int i = 0; i < 40; ++i)
        bins.push_back (pick (rng));
    return bins;
}

template <typename T> class vDSPFFTTest : public ::testing::Test
{
};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (vDSPFFTTest, Precisions);

constexpr vDSP_Length maxLog2n = 16;

// Forward uses the kernel sign -1 and inverse +1, both without scaling. The check is against a
// direct double-precision sum at the chosen bins.
TYPED_TEST (vDSPFFTTest, ComplexTransformsMatchDirectSums)
{
    using T = TypeParam;
    std::mt19937 rng (11);
    // A single set-up for the largest length serves every shorter log2n in the loop.
    ScopedSetup<T> s (maxLog2n);
    ASSERT_NE (s.setup, nullptr);
    for (vDSP_Length log2n = 0; log2n <= maxLog2n; ++log2n)
    {
        for (const int direction : {vDSP_FFT_FORWARD, vDSP_FFT_INVERSE})
        {
            SCOPED_TRACE (::testing::Message() << "log2n " << log2n << " direction " << direction);
            const std::size_t n = std::size_t{1} << log2n;
            SplitBuffer<T> in (n), out (n), temp (n);
            in.re = randomValues<T> (n, rng);
            in.im = randomValues<T> (n, rng);
            // Rebuilt because the assignments above may have moved the vectors' storage.
            in.split = {in.re.data(), in.im.data()};
            const auto keptRe = in.re;
            const auto keptIm = in.im;
            Api<T>::zopt (s.setup, &in.split, &out.split, &temp.split, log2n, direction);

            std::vector<cd> x (n);
            for (std::size_t j = 0; j < n; ++j)
                x[j] = cd (in.re[j], in.im[j]);
            // In float at log2n = 10 the bound is 2e-6 × 11 × norm2 (x), so it grows with both the
            // number of stages and the input's size.
            const double bound = Api<T>::tolerance * static_cast<double> (log2n + 1) * norm2 (x);
            for (auto k : binsToCheck (n, rng))
            {
                const cd expected = directBin (x, k, direction == vDSP_FFT_FORWARD ? -1 : 1);
                ASSERT_NEAR (out.re[k], expected.real(), bound) << "bin " << k;
                ASSERT_NEAR (out.im[k], expected.imag(), bound) << "bin " << k;
            }
            // An out-of-place transform must leave its input bit for bit as it was.
            EXPECT_EQ (in.re, keptRe);
            EXPECT_EQ (in.im, keptIm);
        }
    }
}

TYPED_TEST (vDSPFFTTest, InPlaceComplexTransformGivesTheSameBitsAsOutOfPlace)
{
    using T = TypeParam;
    std::mt19937 rng (12);
    ScopedSetup<T> s (10);
    for (vDSP_Length log2n : {0ul, 1ul, 2ul, 3ul, 6ul, 10ul})
    {
        SCOPED_TRACE (::testing::Message() << "log2n " << log2n);
        const std::size_t n = std::size_t{1} << log2n;
        SplitBuffer<T> a (n), b (n), temp (n);
        a.re = randomValues<T> (n, rng);
        a.im = randomValues<T> (n, rng);
        a.split = {a.re.data(), a.im.data()};
        Api<T>::zopt (s.setup, &a.split, &b.split, &temp.split, log2n, vDSP_FFT_FORWARD);
        // a still holds the input that produced b, so the in-place result must match b exactly,
        // not just closely.
        Api<T>::zopt (s.setup, &a.split, &a.split, &temp.split, log2n, vDSP_FFT_FORWARD);
        EXPECT_EQ (a.re, b.re);
        EXPECT_EQ (a.im, b.im);
    }
}

// A real transform into other arrays reads its input where it lies, and the inverse forms its
// packed spectrum apart from its input: both must give the bits of the in-place transform and
// leave the input as it was. The lengths cover the short paths and the first-stage variants.
TYPED_TEST (vDSPFFTTest, RealTransformsIntoOtherArraysGiveTheInPlaceBits)
{
    using T = TypeParam;
    std::mt19937 rng (17);
    ScopedSetup<T> s (12);
    for (const auto direction : {vDSP_FFT_FORWARD, vDSP_FFT_INVERSE})
        for (vDSP_Length log2n : {1ul, 3ul, 6ul, 7ul, 8ul, 11ul, 12ul})
        {
            SCOPED_TRACE (::testing::Message() << "log2n " << log2n << " direction " << direction);
            // A real transform of length n works on n/2 packed pairs. The lengths start at log2n =
            // 1 because half is 1 << (log2n - 1).
            const std::size_t half = std::size_t{1} << (log2n - 1);
            SplitBuffer<T> a (half), b (half), temp (half);
            a.re = randomValues<T> (half, rng);
            a.im = randomValues<T> (half, rng);
            a.split = {a.re.data(), a.im.data()};
            const auto inputRe = a.re;
            const auto inputIm = a.im;
            // Writing into b must not touch a. Then zript on a in place must reproduce b's bits.
            Api<T>::zropt (s.setup, &a.split, &b.split, &temp.split, log2n, direction);
            EXPECT_EQ (a.re, inputRe);
            EXPECT_EQ (a.im, inputIm);
            Api<T>::zript (s.setup, &a.split, &temp.split, log2n, direction);
            EXPECT_EQ (a.re, b.re);
            EXPECT_EQ (a.im, b.im);
        }
}

// The real forward transform leaves 2X packed. re[0] is 2X[0], im[0] is 2X[n/2] (both are real for
// real input), and pair k ≥ 1 is 2X[k].
TYPED_TEST (vDSPFFTTest, RealForwardLeavesPackedTwiceTheSpectrum)
{
    using T = TypeParam;
    std::mt19937 rng (13);
    ScopedSetup<T> s (maxLog2n);
    for (vDSP_Length log2n = 1; log2n <= maxLog2n; ++log2n)
    {
        SCOPED_TRACE (::testing::Message() << "log2n " << log2n);
        const std::size_t n = std::size_t{1} << log2n;
        const auto signal = randomValues<T> (n, rng);
        SplitBuffer<T> packed (n / 2), temp (n / 2);
        Api<T>::ctoz (signal.data(), &packed.split, n / 2);
        Api<T>::zript (s.setup, &packed.split, &temp.split, log2n, vDSP_FFT_FORWARD);

        std::vector<cd> x (signal.begin(), signal.end());
        // The bound is doubled because the packed values are twice the spectrum.
        const double bound = 2.0 * Api<T>::tolerance * static_cast<double> (log2n + 1) * norm2 (x);
        ASSERT_NEAR (packed.re[0], 2.0 * directBin (x, 0, -1).real(), bound);
        ASSERT_NEAR (packed.im[0], 2.0 * directBin (x, n / 2, -1).real(), bound);
        for (auto k : binsToCheck (n / 2, rng))
        {
            // Bin 0 holds two separate real values, which were checked above, so the complex
            // comparison skips it.
            if (k == 0)
                continue;
            const cd expected = 2.0 * directBin (x, k, -1);
            ASSERT_NEAR (packed.re[k], expected.real(), bound) << "bin " << k;
            ASSERT_NEAR (packed.im[k], expected.imag(), bound) << "bin " << k;
        }
    }
}

// The real inverse reads a packed Hermitian spectrum and yields the unscaled inverse sum of the
// full spectrum. ztoc interleaves its pairs back into n real samples.
TYPED_TEST (vDSPFFTTest, RealInverseSumsTheHermitianSpectrumAndKeepsItsInput)
{
    using T = TypeParam;
    std::mt19937 rng (14);
    ScopedSetup<T> s (maxLog2n);
    for (vDSP_Length log2n = 1; log2n <= maxLog2n; ++log2n)
    {
        SCOPED_TRACE (::testing::Message() << "log2n " << log2n);
        const std::size_t n = std::size_t{1} << log2n;
        SplitBuffer<T> packed (n / 2), out (n / 2), temp (n / 2);
        packed.re = randomValues<T> (n / 2, rng);
        packed.im = randomValues<T> (n / 2, rng);
        packed.split = {packed.re.data(), packed.im.data()};
        const auto keptRe = packed.re;
        const auto keptIm = packed.im;
        Api<T>::zropt (s.setup, &packed.split, &out.split, &temp.split, log2n, vDSP_FFT_INVERSE);
        EXPECT_EQ (packed.re, keptRe);
        EXPECT_EQ (packed.im, keptIm);

        // The full spectrum the packed form describes: Y[n - k] = conj (Y[k]).
        std::vector<cd> y (n);
        // The DC and Nyquist values are real and share pair 0, as the forward transform packs
        // them.
        y[0] = packed.re[0];
        y[n / 2] = packed.im[0];
        for (std::size_t k = 1; k < n / 2; ++k)
        {
            y[k] = cd (packed.re[k], packed.im[k]);
            y[n - k] = std::conj (y[k]);
        }
        std::vector<T> signal (n);
        Api<T>::ztoc (&out.split, signal.data(), n / 2);
        const double bound = Api<T>::tolerance * static_cast<double> (log2n + 1) * norm2 (y);
        for (auto j : binsToCheck (n, rng))
            ASSERT_NEAR (signal[j], directBin (y, j, 1).real(), bound) << "sample " << j;
    }
}

// After forward and inverse, every element equals the original times the gain. Real with log2n = 3
// gives 2 × 8 = 16. Complex with log2n = 3 gives 8.
TYPED_TEST (vDSPFFTTest, RoundTripsReturnTheInputTimesTheirGain)
{
    using T = TypeParam;
    std::mt19937 rng (15);
    ScopedSetup<T> s (12);
    struct Case
    {
        vDSP_Length log2n;
        bool real;
    };
    // log2n 0 complex is the identity, and log2n 1 real is a single packed pair.
    const Case cases[] = {{0, false}, {1, false}, {1, true}, {2, true}, {3, true}, {9, true}, {12, true}, {12, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "log2n " << c.log2n << (c.real ? " real" : " complex"));
        const std::size_t n = std::size_t{1} << c.log2n;
        const std::size_t parts = c.real ? n / 2 : n;
        SplitBuffer<T> data (parts), temp (parts);
        data.re = randomValues<T> (parts, rng);
        data.im = randomValues<T> (parts, rng);
        data.split = {data.re.data(), data.im.data()};
        const auto originalRe = data.re;
        const auto originalIm = data.im;
        // Real: forward gives 2X, the inverse of 2X gives 2n x. Complex: n x.
        const double gain = c.real ? 2.0 * static_cast<double> (n) : static_cast<double> (n);
        if (c.real)
        {
            Api<T>::zript (s.setup, &data.split, &temp.split, c.log2n, vDSP_FFT_FORWARD);
            Api<T>::zropt (s.setup, &data.split, &data.split, &temp.split, c.log2n, vDSP_FFT_INVERSE);
        }
        else
        {
            Api<T>::zopt (s.setup, &data.split, &data.split, &temp.split, c.log2n, vDSP_FFT_FORWARD);
            Api<T>::zopt (s.setup, &data.split, &data.split, &temp.split, c.log2n, vDSP_FFT_INVERSE);
        }
        // The bound has no norm factor because results are divided by the gain before they are
        // compared with inputs of fixed scale.
        const double bound = 4.0 * Api<T>::tolerance * static_cast<double> (c.log2n + 1);
        for (std::size_t k = 0; k < parts; ++k)
        {
            ASSERT_NEAR (data.re[k] / gain, originalRe[k], bound) << "element " << k;
            ASSERT_NEAR (data.im[k] / gain, originalIm[k], bound) << "element " << k;
        }
    }
}

// These inputs have results that are exact in both precisions, so the checks compare bit for bit.
// The data arrays also serve as their own temporary buffer.
TYPED_TEST (vDSPFFTTest, ShortLengthsExactly)
{
    using T = TypeParam;
    ScopedSetup<T> s (3);
    // Length-2 real: 2X[0] = 2 (x0 + x1), 2X[1] = 2 (x0 - x1), both exact.
    T re[] = {3};
    T im[] = {5};
    typename Api<T>::Split split{re, im};
    Api<T>::zript (s.setup, &split, &split, 1, vDSP_FFT_FORWARD);
    // x0 = 3, x1 = 5 gives 2 × (3 + 5) = 16 and 2 × (3 - 5) = -4.
    EXPECT_EQ (re[0], T (16));
    EXPECT_EQ (im[0], T (-4));

    // Length 1: the transform is the identity in either direction.
    T one[] = {7};
    T oneIm[] = {-2};
    typename Api<T>::Split single{one, oneIm};
    Api<T>::zopt (s.setup, &single, &single, &single, 0, vDSP_FFT_INVERSE);
    EXPECT_EQ (one[0], T (7));
    EXPECT_EQ (oneIm[0], T (-2));

    // Eight alternating values: only the Nyquist bin, exactly, in the imaginary part of pair 0.
    const T alternating[] = {1, -1, 1, -1, 1, -1, 1, -1};
    SplitBuffer<T> packed (4);
    Api<T>::ctoz (alternating, &packed.split, 4);
    Api<T>::zript (s.setup, &packed.split, &packed.split, 3, vDSP_FFT_FORWARD);
    EXPECT_EQ (packed.re, (std::vector<T>{0, 0, 0, 0}));
    EXPECT_EQ (packed.im, (std::vector<T>{16, 0, 0, 0}));
}

// A set-up for length 4096 must give the same bits at length 32 as a set-up made for 32. The
// output arrays also serve as the temporary buffer.
TYPED_TEST (vDSPFFTTest, SetUpForALongerLengthServesShorterOnes)
{
    using T = TypeParam;
    std::mt19937 rng (16);
    ScopedSetup<T> big (12);
    ScopedSetup<T> exact (5);
    const std::size_t n = 32;
    SplitBuffer<T> in (n), a (n), b (n);
    in.re = randomValues<T> (n, rng);
    in.im = randomValues<T> (n, rng);
    in.split = {in.re.data(), in.im.data()};
    Api<T>::zopt (big.setup, &in.split, &a.split, &a.split, 5, vDSP_FFT_FORWARD);
    Api<T>::zopt (exact.setup, &in.split, &b.split, &b.split, 5, vDSP_FFT_FORWARD);
    EXPECT_EQ (a.re, b.re);
    EXPECT_EQ (a.im, b.im);
}

// Radix values 2 and 1 are refused, as is any log2n past vDSP_FFT_MAX_LOG2N. log2n 0 is accepted,
// and destroying nullptr is allowed.
TEST (vDSPFFTSetup, RefusesOtherRadicesAndHugeLengths)
{
    EXPECT_EQ (vDSP_create_fftsetup (4, 2), nullptr);
    EXPECT_EQ (vDSP_create_fftsetupD (4, 1), nullptr);
    EXPECT_EQ (vDSP_create_fftsetup (vDSP_FFT_MAX_LOG2N + 1, vDSP_FFT_RADIX2), nullptr);
    auto* s = vDSP_create_fftsetup (0, vDSP_FFT_RADIX2);
    EXPECT_NE (s, nullptr);
    vDSP_destroy_fftsetup (s);
    vDSP_destroy_fftsetup (nullptr);
}

// ctoz and ztoc are exact inverses at unit pair stride, and with wider strides they touch only the
// strided slots.
TYPED_TEST (vDSPFFTTest, PackingMovesPairsBothWays)
{
    using T = TypeParam;
    const T interleaved[] = {1, 2, 3, 4, 5, 6};
    SplitBuffer<T> split (3);
    Api<T>::ctoz (interleaved, &split.split, 3);
    EXPECT_EQ (split.re, (std::vector<T>{1, 3, 5}));
    EXPECT_EQ (split.im, (std::vector<T>{2, 4, 6}));
    std::vector<T> back (6, T (0));
    Api<T>::ztoc (&split.split, back.data(), 3);
    EXPECT_EQ (back, (std::vector<T> (std::begin (interleaved), std::end (interleaved))));

    // Other strides: every second pair into every second split element, and back.
    const T spaced[] = {1, 2, 0, 0, 3, 4, 0, 0, 5, 6};
    SplitBuffer<T> wide (5);
    if constexpr (std::is_same_v<T, float>)
        vDSP_ctoz (spaced, 4, &wide.split, 2, 3);
    else
        vDSP_ctozD (spaced, 4, &wide.split, 2, 3);
    EXPECT_EQ (wide.re, (std::vector<T>{1, 0, 3, 0, 5}));
    EXPECT_EQ (wide.im, (std::vector<T>{2, 0, 4, 0, 6}));
    std::vector<T> spacedBack (10, T (0));
    if constexpr (std::is_same_v<T, float>)
        vDSP_ztoc (&wide.split, 2, spacedBack.data(), 4, 3);
    else
        vDSP_ztocD (&wide.split, 2, spacedBack.data(), 4, 3);
    EXPECT_EQ (spacedBack, (std::vector<T> (std::begin (spaced), std::end (spaced))));
}

// re aliases the interleaved input. Walking i upwards writes slot i only after slots 2i and 2i+1
// have been read. At i = 1, slot 1 (value 2, already copied to im[0]) receives 3, which gives 1,
// 3, 5, 7.
TYPED_TEST (vDSPFFTTest, PackingOntoItsOwnInputKeepsTheLoopOrder)
{
    using T = TypeParam;
    // The real parts written over the interleaved input itself, as an in-place split would.
    std::vector<T> data{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<T> im (4);
    typename Api<T>::Split split{data.data(), im.data()};
    Api<T>::ctoz (data.data(), &split, 4);
    EXPECT_EQ ((std::vector<T> (data.begin(), data.begin() + 4)), (std::vector<T>{1, 3, 5, 7}));
    EXPECT_EQ (im, (std::vector<T>{2, 4, 6, 8}));
}
} // namespace
