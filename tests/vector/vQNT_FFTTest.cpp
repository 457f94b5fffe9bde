// The FFT wrappers: lengths, buffer sizes, every transform and scaling against a direct DFT in
// double on random data of every power-of-two length from 1 to 65536, round trips, the packed
// layout's exact small cases, and the set-up used directly.

#include "platform/DirectDFT.h"
#include "vector/fft/vQNT_FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

using namespace vQNT_FFT;

namespace
{
using namespace corvane_test;
using cd = std::complex<double>;

// Base relative error per unit of log2 n: 2e-6 for float and 4e-15 for double, chosen by the
// type's size. The transform test multiplies it by (log2n + 1) and by the input's 2-norm. For
// example, double at n = 65536 gives 4e-15 * 17 = 6.8e-14 times the norm.
template <typename T> constexpr double relativeTolerance = sizeof (T) == 4 ? 2.0e-6 : 4.0e-15;

/** Every index for short arrays; both ends, the middle and a random sample for long ones. */
std::vector<std::size_t> indicesToCheck (std::size_t n, std::mt19937& rng)
{
    // For n up to 512, all indices. Longer arrays get 5 fixed indices plus 24 random picks, which
    // may repeat. For n = 0, as with half at n = 1, the list is empty.
    std::vector<std::size_t> idx;
    if (n <= 512)
    {
        for (std::size_t k = 0; k < n; ++k)
            idx.push_back (k);
        return idx;
    }
    idx = {0, 1, n / 2 - 1, n / 2, n - 1};
    std::uniform_int_distribution<std::size_t> pick (0, n - 1);
    for (int i = 0; i < 24; ++i)
        idx.push_back (pick (rng));
    return idx;
}

// Empty fixture; the typed suite runs each test once for float and once for double.
template <typename T> class FFTWrappers : public ::testing::Test
{
};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (FFTWrappers, Precisions);

// A length is accepted only if it has a single bit set. 0 has none, and 0x80000001 has the top bit
// but also bit 0. Each case is tried on all six constructors, and a refusal must be a
// runtime_error carrying exactly this message.
TYPED_TEST (FFTWrappers, LengthsThatAreNotPowersOfTwoAreRefused)
{
    using T = TypeParam;
    struct Case
    {
        unsigned int n;
        bool accepted;
    };
    const Case cases[] = {{0, false},           {1000, false}, {3, false}, {0x80000001u, false},
                          {0xFFFFFFFFu, false}, {1, true},     {2, true},  {1024, true}};
    const std::string message = "vQNT_FFT: FFT length is not a power of two";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "n " << c.n);
        const std::function<void()> constructions[] = {
            [&] { Fwd_RtoC<T> f (c.n); }, [&] { Inv_CtoR<T> f (c.n); },      [&] { Fwd_CtoC<T> f (c.n); },
            [&] { Inv_CtoC<T> f (c.n); }, [&] { FFTData<Real, T> d (c.n); }, [&] { FFTData<Complex, T> d (c.n); },
        };
        for (const auto& construct : constructions)
        {
            if (c.accepted)
            {
                EXPECT_NO_THROW (construct());
                continue;
            }
            // Only runtime_error is caught here. If construction returns normally, "no exception"
            // is reported as a failure.
            try
            {
                construct();
                ADD_FAILURE() << "no exception";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_EQ (e.what(), message);
            }
        }
    }
}

// Table rows: split holds n + 2 values for n >= 2 but only 2 at n = 1. temp holds 4n until it
// stops at 65536, which is why 16384 and 32768 share that size.
TYPED_TEST (FFTWrappers, SetUpFieldsAndBufferSizes)
{
    using T = TypeParam;
    struct Case
    {
        unsigned int n, log2n, splitValues, tempValues;
    };
    const Case cases[] = {
        {1, 0, 2, 4}, {2, 1, 4, 8}, {1024, 10, 1026, 4096}, {16384, 14, 16386, 65536}, {32768, 15, 32770, 65536}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "n " << c.n);
        FFTData<Real, T> d (c.n);
        EXPECT_EQ (d.length, c.n);
        EXPECT_EQ (d.log2n, c.log2n);
        EXPECT_NE (d.setup, nullptr);
        // The real input buffer holds n values, all zero after set-up.
        EXPECT_EQ (d.buffer.size(), c.n);
        for (unsigned int i = 0; i < c.n; ++i)
            ASSERT_EQ (d.buffer[i], T (0));
        // The blocks hold at least the stated counts, and not a whole extra part.
        for (const T* p : {d.split.realp, d.split.imagp})
        {
            // malloc_usable_size applies only to blocks from the malloc family. The upper bound of
            // 8192 extra bytes catches a block sized for a larger part than the table gives.
            EXPECT_GE (malloc_usable_size (const_cast<T*> (p)), c.splitValues * sizeof (T));
            EXPECT_LT (malloc_usable_size (const_cast<T*> (p)), c.splitValues * sizeof (T) + 8192);
        }
        for (const T* p : {d.temp.realp, d.temp.imagp})
        {
            EXPECT_GE (malloc_usable_size (const_cast<T*> (p)), c.tempValues * sizeof (T));
            EXPECT_LT (malloc_usable_size (const_cast<T*> (p)), c.tempValues * sizeof (T) + 8192);
        }
    }
}

// Tolerance: relative to the input's 2-norm, growing with log2 n.
TYPED_TEST (FFTWrappers, EveryTransformMatchesTheDirectSum)
{
    using T = TypeParam;
    std::mt19937 rng (41);
    // Lengths 1 through 65536, every power of two.
    for (unsigned int log2n = 0; log2n <= 16; ++log2n)
    {
        SCOPED_TRACE (::testing::Message() << "log2n " << log2n);
        const unsigned int n = 1u << log2n;
        const unsigned int half = n / 2;
        const double tol = relativeTolerance<T> * (log2n + 1);

        // Real forward, all three scalings: packed X, X, X / n.
        {
            Fwd_RtoC<T> fwd (n);
            const auto x = randomValues<T> (n, rng);
            std::vector<cd> xc (x.begin(), x.end());
            // The bound is absolute: tol times the input's 2-norm.
            const double bound = tol * norm2 (xc);
            std::vector<T> re (half + 1), im (half + 1), rawRe (half + 1), rawIm (half + 1), trueRe (half + 1),
                trueIm (half + 1);
            // Packed layout: re[0] holds the DC bin and im[0] the real Nyquist bin X[n/2]; slots 1
            // to half - 1 hold bins 1 to half - 1. execute and executeRaw must give the same
            // unit-gain result, while executeTrue divides by n.
            fwd.execute (x.data(), re.data(), im.data());
            fwd.executeRaw (x.data(), rawRe.data(), rawIm.data());
            fwd.executeTrue (x.data(), trueRe.data(), trueIm.data());
            EXPECT_EQ (re, rawRe);
            // At n = 1, half is 0, so there is nothing packed to check.
            if (half > 0)
            {
                EXPECT_NEAR (re[0], directBin (xc, 0, -1).real(), bound);
                EXPECT_NEAR (im[0], directBin (xc, half, -1).real(), bound);
            }
            // Slot 0 is skipped because it holds two real bins, checked above, not one complex
            // bin.
            for (auto k : indicesToCheck (half, rng))
            {
                if (k == 0)
                    continue;
                const cd X = directBin (xc, k, -1);
                ASSERT_NEAR (re[k], X.real(), bound) << "bin " << k;
                ASSERT_NEAR (im[k], X.imag(), bound) << "bin " << k;
            }
            for (unsigned int k = 0; k < half; ++k)
            {
                // Exact: 1/n is a power of two.
                ASSERT_EQ (trueRe[k], re[k] / static_cast<T> (n));
                ASSERT_EQ (trueIm[k], im[k] / static_cast<T> (n));
            }
        }

        // Real inverse: S / n, S, S.
        if (n >= 2)
        {
            // Not run at n = 1: half is 0, so the packed input has no values.
            Inv_CtoR<T> inv (n);
            auto yr = randomValues<T> (half, rng);
            auto yi = randomValues<T> (half, rng);
            const auto keptR = yr;
            const auto keptI = yi;
            // Builds the full Hermitian spectrum, with y[n - k] the conjugate of y[k], so the
            // direct inverse sum is real. For n = 4: y = {yr0, yr1 + i·yi1, yi0, yr1 - i·yi1}.
            std::vector<cd> y (n);
            y[0] = yr[0];
            y[half] = yi[0];
            for (unsigned int k = 1; k < half; ++k)
            {
                y[k] = cd (yr[k], yi[k]);
                y[n - k] = std::conj (y[k]);
            }
            const double bound = tol * norm2 (y);
            std::vector<T> scaled (n), raw (n), unscaled (n);
            inv.execute (yr.data(), yi.data(), scaled.data());
            inv.executeRaw (yr.data(), yi.data(), raw.data());
            inv.executeTrue (yr.data(), yi.data(), unscaled.data());
            // The inverse must leave its packed inputs unchanged.
            EXPECT_EQ (yr, keptR);
            EXPECT_EQ (yi, keptI);
            // executeRaw and executeTrue must match exactly; only execute scales by 1/n.
            EXPECT_EQ (raw, unscaled);
            for (auto j : indicesToCheck (n, rng))
            {
                ASSERT_NEAR (raw[j], directBin (y, j, 1).real(), bound) << "sample " << j;
                ASSERT_EQ (scaled[j], raw[j] / static_cast<T> (n)) << "sample " << j;
            }
        }

        // Complex, both directions, all scalings.
        {
            Fwd_CtoC<T> fwd (n);
            Inv_CtoC<T> inv (n);
            const auto ar = randomValues<T> (n, rng);
            const auto ai = randomValues<T> (n, rng);
            std::vector<cd> a (n);
            for (unsigned int j = 0; j < n; ++j)
                a[j] = cd (ar[j], ai[j]);
            const double bound = tol * norm2 (a);
            std::vector<T> fr (n), fi (n), ftr (n), fti (n), ir (n), ii (n), irr (n), iri (n);
            fwd.execute (ar.data(), ai.data(), fr.data(), fi.data());
            fwd.executeTrue (ar.data(), ai.data(), ftr.data(), fti.data());
            // Complex scalings: forward execute gives X and executeTrue gives X / n; inverse
            // executeRaw gives the unscaled sum S and execute gives S / n.
            inv.execute (ar.data(), ai.data(), ir.data(), ii.data());
            inv.executeRaw (ar.data(), ai.data(), irr.data(), iri.data());
            // Both directions are checked at the same indices against the direct sums with
            // exponent sign -1 and +1.
            for (auto k : indicesToCheck (n, rng))
            {
                const cd X = directBin (a, k, -1);
                const cd S = directBin (a, k, 1);
                ASSERT_NEAR (fr[k], X.real(), bound) << "bin " << k;
                ASSERT_NEAR (fi[k], X.imag(), bound) << "bin " << k;
                ASSERT_NEAR (irr[k], S.real(), bound) << "bin " << k;
                ASSERT_NEAR (iri[k], S.imag(), bound) << "bin " << k;
                ASSERT_EQ (ftr[k], fr[k] / static_cast<T> (n));
                ASSERT_EQ (ir[k], irr[k] / static_cast<T> (n));
            }
        }
    }
}

TYPED_TEST (FFTWrappers, PackedLayoutOfSmallSignalsExactly)
{
    using T = TypeParam;
    struct Case
    {
        const char* name;
        std::vector<T> signal;
        std::vector<T> re, im;
    };
    // Worked case for the length-4 impulse: X[k] = e^(-2πik/4) gives X0 = 1, X1 = -i and X2 = -1.
    // So re = {X0, Re X1} = {1, 0} and im = {X2, Im X1} = {-1, -1}. For {3, 5}, DC is 8 and
    // Nyquist is 3 - 5 = -2.
    const std::vector<Case> cases = {
        {"eight ones", {1, 1, 1, 1, 1, 1, 1, 1}, {8, 0, 0, 0}, {0, 0, 0, 0}},
        {"alternating", {1, -1, 1, -1, 1, -1, 1, -1}, {0, 0, 0, 0}, {8, 0, 0, 0}},
        {"length 2", {3, 5}, {8}, {-2}},
        {"length 4 impulse", {0, 1, 0, 0}, {1, 0}, {-1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto n = static_cast<unsigned int> (c.signal.size());
        Fwd_RtoC<T> fwd (n);
        // Only n / 2 slots, with DC and Nyquist sharing slot 0.
        std::vector<T> re (n / 2), im (n / 2);
        fwd.execute (c.signal.data(), re.data(), im.data());
        EXPECT_EQ (re, c.re);
        EXPECT_EQ (im, c.im);

        // The one-argument form leaves exactly twice that in split.
        fwd.execute (c.signal.data());
        // The split result is read through the public fftData member.
        for (unsigned int k = 0; k < n / 2; ++k)
        {
            EXPECT_EQ (fwd.fftData->split.realp[k], 2 * c.re[k]);
            EXPECT_EQ (fwd.fftData->split.imagp[k], 2 * c.im[k]);
        }

        // And back: the inverse of the packed spectrum gives the signal exactly.
        Inv_CtoR<T> inv (n);
        std::vector<T> back (n);
        // Standard scaling leaves the forward at unit gain and divides the inverse by n, so these
        // small integer signals come back bit for bit.
        inv.execute (re.data(), im.data(), back.data());
        EXPECT_EQ (back, c.signal);
    }
    Fwd_RtoC<T> fwd (8);
    const T ones[] = {1, 1, 1, 1, 1, 1, 1, 1};
    T re[4], im[4];
    // With TrueScale the forward divides by n: the DC of eight ones is 8 / 8 = 1.
    fwd.executeTrue (ones, re, im);
    EXPECT_EQ (re[0], T (1));
}

// Random data at n = 512. Doubling is exact, so the one-argument form must equal twice the
// three-argument result bit for bit.
TYPED_TEST (FFTWrappers, OneArgumentForwardMatchesTheOutputsForRandomData)
{
    using T = TypeParam;
    std::mt19937 rng (42);
    const unsigned int n = 512;
    Fwd_RtoC<T> fwd (n);
    const auto x = randomValues<T> (n, rng);
    std::vector<T> re (n / 2), im (n / 2);
    fwd.execute (x.data(), re.data(), im.data());
    fwd.execute (x.data());
    for (unsigned int k = 0; k < n / 2; ++k)
    {
        ASSERT_EQ (fwd.fftData->split.realp[k], 2 * re[k]) << k;
        ASSERT_EQ (fwd.fftData->split.imagp[k], 2 * im[k]) << k;
    }
}

TYPED_TEST (FFTWrappers, RoundTripsByScaling)
{
    using T = TypeParam;
    std::mt19937 rng (43);
    enum class Pair
    {
        execute,
        executeTrue,
        executeRaw
    };
    struct Case
    {
        Pair pair;
        // 0 means a unit-gain round trip. 1 means a gain of n, because executeRaw scales neither
        // direction.
        double gain; // the inverse's output over the input, per unit length
    };
    const Case cases[] = {{Pair::execute, 0}, {Pair::executeTrue, 0}, {Pair::executeRaw, 1}};
    for (const unsigned int n : {2u, 8u, 1024u})
        for (const auto& c : cases)
        {
            SCOPED_TRACE (::testing::Message() << "n " << n << " pair " << static_cast<int> (c.pair));
            // For example, executeRaw at n = 1024 expects back = 1024 x, and the bound grows to 8
            // * 4e-15 * 1024 ≈ 3.3e-11 in double.
            const double gain = c.gain == 0 ? 1.0 : static_cast<double> (n);
            // The bound is fixed per gain and does not grow with n, unlike the transform test's.
            const double bound = 8 * relativeTolerance<T> * gain;
            const auto x = randomValues<T> (n, rng);
            // Real.
            {
                Fwd_RtoC<T> fwd (n);
                Inv_CtoR<T> inv (n);
                std::vector<T> re (n / 2), im (n / 2), back (n);
                if (c.pair == Pair::execute)
                    fwd.execute (x.data(), re.data(), im.data()), inv.execute (re.data(), im.data(), back.data());
                else if (c.pair == Pair::executeTrue)
                    fwd.executeTrue (x.data(), re.data(), im.data()),
                        inv.executeTrue (re.data(), im.data(), back.data());
                else
                    fwd.executeRaw (x.data(), re.data(), im.data()), inv.executeRaw (re.data(), im.data(), back.data());
                for (unsigned int j = 0; j < n; ++j)
                    ASSERT_NEAR (back[j], gain * x[j], bound) << "real, sample " << j;
            }
            // Complex, in place.
            {
                Fwd_CtoC<T> fwd (n);
                Inv_CtoC<T> inv (n);
                // The complex pair runs in place, with outputs aliasing inputs in both directions.
                auto re = x;
                auto im = randomValues<T> (n, rng);
                const auto imIn = im;
                if (c.pair == Pair::execute)
                    fwd.execute (re.data(), im.data(), re.data(), im.data()),
                        inv.execute (re.data(), im.data(), re.data(), im.data());
                else if (c.pair == Pair::executeTrue)
                    fwd.executeTrue (re.data(), im.data(), re.data(), im.data()),
                        inv.executeTrue (re.data(), im.data(), re.data(), im.data());
                else
                    fwd.executeRaw (re.data(), im.data(), re.data(), im.data()),
                        inv.executeRaw (re.data(), im.data(), re.data(), im.data());
                for (unsigned int j = 0; j < n; ++j)
                {
                    ASSERT_NEAR (re[j], gain * x[j], bound) << "complex, element " << j;
                    ASSERT_NEAR (im[j], gain * imIn[j], bound) << "complex, element " << j;
                }
            }
        }
}

TYPED_TEST (FFTWrappers, GetScale)
{
    using T = TypeParam;
    // Exact: n = 8. Any value other than Standard counts as TrueScale.
    const auto other = static_cast<Scaling> (7);
    Fwd_RtoC<T> fr (8);
    Inv_CtoR<T> ir (8);
    Fwd_CtoC<T> fc (8);
    Inv_CtoC<T> ic (8);
    struct Case
    {
        const char* name;
        T standard, trueScale, otherValue;
    };
    // Forwards: Standard is unit gain, while TrueScale and any other value give 1/n = 0.125.
    const Case cases[] = {
        {"Fwd_RtoC", fr.getScale (Standard), fr.getScale (TrueScale), fr.getScale (other)},
        {"Fwd_CtoC", fc.getScale (Standard), fc.getScale (TrueScale), fc.getScale (other)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.standard, T (1));
        EXPECT_EQ (c.trueScale, T (0.125));
        EXPECT_EQ (c.otherValue, T (0.125));
    }
    // Inverses are the reverse: Standard gives 1/n and TrueScale gives 1. Either way a
    // forward-inverse pair multiplies by n · (1/n) = 1 in total.
    const Case inverses[] = {
        {"Inv_CtoR", ir.getScale (Standard), ir.getScale (TrueScale), ir.getScale (other)},
        {"Inv_CtoC", ic.getScale (Standard), ic.getScale (TrueScale), ic.getScale (other)},
    };
    for (const auto& c : inverses)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.standard, T (0.125));
        EXPECT_EQ (c.trueScale, T (1));
        EXPECT_EQ (c.otherValue, T (1));
    }
}

TYPED_TEST (FFTWrappers, InterleavedInverseMatchesTheTwoArrayForm)
{
    using T = TypeParam;
    std::mt19937 rng (44);
    for (const unsigned int n : {1u, 2u, 16u, 4096u})
    {
        SCOPED_TRACE (::testing::Message() << "n " << n);
        Inv_CtoR<T> inv (n);
        const auto re = randomValues<T> (n / 2, rng);
        const auto im = randomValues<T> (n / 2, rng);
        // Interleaved layout: re0, im0, re1, im1, ... At n = 1 there are no pairs, and the array
        // is empty.
        std::vector<T> interleaved (n, T (0));
        for (unsigned int k = 0; k < n / 2; ++k)
        {
            interleaved[2 * k] = re[k];
            interleaved[2 * k + 1] = im[k];
        }
        // Both outputs start at 9, so any sample one form writes and the other does not shows as a
        // difference.
        std::vector<T> fromArrays (n, T (9)), fromInterleaved (n, T (9));
        inv.execute (re.data(), im.data(), fromArrays.data());
        inv.execute (interleaved.data(), fromInterleaved.data());
        EXPECT_EQ (fromInterleaved, fromArrays);
    }
}

TYPED_TEST (FFTWrappers, FreeFunctionsOnASetUp)
{
    using T = TypeParam;
    std::mt19937 rng (45);
    const unsigned int n = 256;
    FFTData<Real, T> setUp (n);
    Fwd_RtoC<T> fwd (n);
    Inv_CtoR<T> inv (n);
    const auto x = randomValues<T> (n, rng);
    std::vector<T> re (n / 2), im (n / 2), re2 (n / 2), im2 (n / 2);
    // The free function on a bare FFTData must give the same bits as the object's execute.
    Fwd_RtoC_execute (&setUp, x.data(), re.data(), im.data());
    fwd.execute (x.data(), re2.data(), im2.data());
    EXPECT_EQ (re, re2);
    EXPECT_EQ (im, im2);
    std::vector<T> out (n), out2 (n);
    // The free inverse is unscaled, so it is compared with executeRaw, not execute.
    Inv_CtoR_execute (&setUp, re.data(), im.data(), out.data());
    inv.executeRaw (re.data(), im.data(), out2.data());
    EXPECT_EQ (out, out2);
}

TYPED_TEST (FFTWrappers, LengthOne)
{
    using T = TypeParam;
    // Complex: the transform of one value is that value. Real: the packed spectrum is empty, so the
    // forward transform writes nothing and the inverse gives the empty sum 0.
    T re = 3, im = -4, outRe = 0, outIm = 0;
    Fwd_CtoC<T> (1).execute (&re, &im, &outRe, &outIm);
    EXPECT_EQ (outRe, T (3));
    EXPECT_EQ (outIm, T (-4));
    Inv_CtoC<T> (1).execute (&re, &im, &outRe, &outIm);
    EXPECT_EQ (outRe, T (3));
    EXPECT_EQ (outIm, T (-4));

    T signal = 5, untouched[2] = {7, 7};
    // The two slots stay 7 because a length-1 real forward writes nothing.
    Fwd_RtoC<T> (1).execute (&signal, &untouched[0], &untouched[1]);
    EXPECT_EQ (untouched[0], T (7));
    EXPECT_EQ (untouched[1], T (7));
    // Set to 9 first, so the 0 expected below can only come from the inverse writing it.
    T output = 9;
    Inv_CtoR<T> (1).execute (&untouched[0], &untouched[1], &output);
    EXPECT_EQ (output, T (0));
}
} // namespace
