// Interleaved and split complex layouts and the polar conversions: the vComplexToReal kernels on
// every implementation this processor runs, then the front-end functions.

#include "vector/VectorTestSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/complex/vQNT_ComplexLayout.h"

#include <cmath>
#include <limits>

using namespace corvane_test;

namespace
{
// Typed fixture with no state of its own; each TYPED_TEST below runs once for float and once for
// double.
template <typename T> class ComplexLayoutKernels : public ::testing::Test
{
};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (ComplexLayoutKernels, Precisions);

/** Interleaved values with NaN payloads, signed zeros and infinities among random ones. */
template <typename T> std::vector<T> interleavedValues (unsigned int count, std::mt19937& rng)
{
    using Limits = std::numeric_limits<T>;
    // Two values per complex element, interleaved as real then imaginary, first filled with
    // uniform draws in [-10, 10).
    std::vector<T> v (2 * count);
    std::uniform_real_distribution<double> dist (-10.0, 10.0);
    for (auto& x : v)
        x = static_cast<T> (dist (rng));
    const T specials[] = {
        -T (0), T (0), Limits::infinity(), Limits::quiet_NaN(), -Limits::signaling_NaN(), Limits::denorm_min()};
    // One special value goes in every third slot, so they fall alternately on real and imaginary
    // parts: slots 0, 3, 6, 9, 12 and 15 are re0, im1, re3, im4, re6 and im7. The bound on i stops
    // at the vector's end, so a count of 1 gets only the first special.
    for (std::size_t i = 0; i < v.size() && i < 3 * std::size (specials); i += 3)
        v[i] = specials[i / 3];
    return v;
}

// Exact: values are copied bit for bit, whatever the count, alignment or implementation, and
// nothing outside the outputs is written.
TYPED_TEST (ComplexLayoutKernels, CopiesEveryElementBitForBit)
{
    using T = TypeParam;
    std::mt19937 rng (31);
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto count : interestingCounts (8, 16))
            for (const unsigned int offset : {0u, 1u})
                for (const bool asComplex : {false, true})
                {
                    SCOPED_TRACE (::testing::Message() << impl.name << " count " << count << " offset " << offset
                                                       << (asComplex ? " QNTComplex" : " values"));
                    // Fresh values on each pass: the same rng keeps advancing, so every count,
                    // offset and form sees different random data.
                    const auto values = interleavedValues<T> (count, rng);
                    // The second GuardedArray argument is the offset named in the trace; im always
                    // gets the other one of 0 and 1, so re and im never share it. canariesIntact
                    // then shows any write before or after an array.
                    GuardedArray<T> in (2 * count, offset), re (count, offset), im (count, 1 - offset);
                    std::copy (values.begin(), values.end(), in.data());
                    // The QNTComplex form reads the same interleaved memory through a cast, so the
                    // test relies on QNTComplex<T> being a real part followed by an imaginary
                    // part; both overloads must give the same split.
                    if (asComplex)
                        simd->vComplexToReal (reinterpret_cast<const QNTComplex<T>*> (in.data()), re.data(), im.data(),
                                              count);
                    else
                        simd->vComplexToReal (in.data(), re.data(), im.data(), count);
                    for (unsigned int i = 0; i < count; ++i)
                    {
                        // sameBits rather than ==, so signed zeros are told apart and NaNs,
                        // including the negated signalling NaN, must keep their payload and sign.
                        ASSERT_TRUE (sameBits (re[i], values[2 * i])) << i;
                        ASSERT_TRUE (sameBits (im[i], values[2 * i + 1])) << i;
                    }
                    ASSERT_TRUE (re.canariesIntact() && im.canariesIntact() && in.canariesIntact());
                }
    }
}

// Exact: the real output may be the interleaved input itself.
TYPED_TEST (ComplexLayoutKernels, RealOutputMayBeTheInput)
{
    using T = TypeParam;
    std::mt19937 rng (32);
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const unsigned int count : {1u, 3u, 4u, 9u, 33u})
            for (const bool asComplex : {false, true})
            {
                SCOPED_TRACE (::testing::Message() << impl.name << " count " << count);
                const auto values = interleavedValues<T> (count, rng);
                // buffer starts as the interleaved input and also receives the real parts. Slot i
                // of the real output is never ahead of its own pair at 2i and 2i + 1, so each pair
                // has to be read before a write can reach it; slots past count keep what is left
                // and are not checked.
                std::vector<T> buffer (values), im (count);
                if (asComplex)
                    simd->vComplexToReal (reinterpret_cast<const QNTComplex<T>*> (buffer.data()), buffer.data(),
                                          im.data(), count);
                else
                    simd->vComplexToReal (buffer.data(), buffer.data(), im.data(), count);
                for (unsigned int i = 0; i < count; ++i)
                {
                    ASSERT_TRUE (sameBits (buffer[i], values[2 * i])) << i;
                    ASSERT_TRUE (sameBits (im[i], values[2 * i + 1])) << i;
                }
            }
    }
}

// ---- Front end

class ComplexLayoutFrontEnd : public FrontEndTest
{
};

TEST_F (ComplexLayoutFrontEnd, SplitAndInterleaveAreInverses)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        // Selects this implementation's level and FMA setting for the front end before any vQNT_
        // call; a false return stops the test.
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        // Exact: {1, ..., 6} splits into {1, 3, 5} and {2, 4, 6} by all three forms.
        const double values[] = {1, 2, 3, 4, 5, 6};
        double re[3], im[3];
        vQNT_vComplexToReal (values, re, im, 3);
        EXPECT_EQ (std::vector<double> (re, re + 3), (std::vector<double>{1, 3, 5}));
        EXPECT_EQ (std::vector<double> (im, im + 3), (std::vector<double>{2, 4, 6}));
        // The split form: QNTSplitComplex carries the real and imaginary destinations, here fr and
        // fi, which start zeroed so an unwritten element shows as 0.
        const QNTComplex<float> pairs[] = {{1, 2}, {3, 4}, {5, 6}};
        float fr[3] = {}, fi[3] = {};
        QNTSplitComplex<float> out{fr, fi};
        vQNT_vComplexToReal (pairs, &out, 3);
        EXPECT_EQ (std::vector<float> (fr, fr + 3), (std::vector<float>{1, 3, 5}));
        EXPECT_EQ (std::vector<float> (fi, fi + 3), (std::vector<float>{2, 4, 6}));

        // Round trip through the interleaved form gives back both arrays exactly.
        std::mt19937 rng (33);
        // 13 elements, an odd count, so a loop that handles elements in groups of 2, 4, 8 or 16
        // also has a remainder to pass.
        GuardedArray<float> a (13), b (13), backA (13), backB (13);
        a.fillRandom (rng);
        b.fillRandom (rng);
        std::vector<QNTComplex<float>> joined (13);
        // Interleave a and b, then split again; the test expects both steps to be plain copies, so
        // both arrays must come back bit for bit.
        vQNT_vRealToComplex (a.data(), b.data(), joined.data(), 13);
        vQNT_vComplexToReal (joined.data(), backA.data(), backB.data(), 13);
        for (unsigned int i = 0; i < 13; ++i)
        {
            ASSERT_TRUE (sameBits (backA[i], a[i]));
            ASSERT_TRUE (sameBits (backB[i], b[i]));
        }
    }
}

template <typename T> class ComplexLayoutPolar : public ::testing::Test
{
};

TYPED_TEST_SUITE (ComplexLayoutPolar, Precisions);

TYPED_TEST (ComplexLayoutPolar, CartesianToPolar)
{
    using T = TypeParam;
    const T pi = T (3.14159265358979323846);
    // Magnitudes exact (Pythagorean triples); phases within one rounding of atan2.
    struct Case
    {
        T x, y, magnitude, phase;
    };
    // Each case is x, y, the exact magnitude and the expected phase; the atan2 phases are computed
    // in double and then rounded to T, for example 3, 4 gives 5 and atan2(4, 3).
    const Case cases[] = {{0, 1, 1, pi / 2},
                          {-1, 0, 1, pi},
                          {3, 4, 5, T (std::atan2 (4.0, 3.0))},
                          {0, -2, 2, -pi / 2},
                          {-6, -8, 10, T (std::atan2 (-8.0, -6.0))}};
    const unsigned int n = std::size (cases);
    std::vector<T> x, y;
    for (const auto& c : cases)
        x.push_back (c.x), y.push_back (c.y);

    // Separate outputs, then the magnitude written over x, then over y.
    for (int route = 0; route < 3; ++route)
    {
        SCOPED_TRACE (::testing::Message() << "route " << route);
        std::vector<T> xs (x), ys (y), magnitude (n), phase (n);
        // Route 0 writes the magnitude to its own array, route 1 over xs, route 2 over ys; the
        // phase is still checked against the original point, so x and y have to be used before the
        // magnitude overwrites either.
        T* magnitudeOut = route == 0 ? magnitude.data() : (route == 1 ? xs.data() : ys.data());
        vQNT_vCartToPolar (xs.data(), ys.data(), magnitudeOut, phase.data(), n);
        for (unsigned int i = 0; i < n; ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (magnitudeOut[i], cases[i].magnitude);
            // The bound is absolute: near pi, where one unit in the last place is 2 epsilon, 4
            // epsilon allows two units.
            EXPECT_NEAR (phase[i], cases[i].phase, 4 * std::numeric_limits<T>::epsilon());
        }
    }
}

TYPED_TEST (ComplexLayoutPolar, ZeroPointHasPhaseZeroWhenMagnitudeOverwritesAnInput)
{
    using T = TypeParam;
    // Exact: both signs of zero give the angle 0 (atan2 would give pi for x = -0).
    std::vector<T> x{T (0), -T (0), T (0)}, y{T (0), T (0), -T (0)}, phase (3, T (7));
    // Phase starts at 7 so an unwritten element shows; the magnitude goes over x. The three points
    // are (+0, +0), (-0, +0) and (+0, -0).
    vQNT_vCartToPolar (x.data(), y.data(), x.data(), phase.data(), 3);
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (sameBits (phase[i], T (0))) << i;
        // EXPECT_EQ treats -0 and +0 as equal, so only the magnitude's value is checked here, not
        // its sign.
        EXPECT_EQ (x[i], T (0)) << i;
    }
}

TYPED_TEST (ComplexLayoutPolar, PolarToCartesianAndComplexExponential)
{
    using T = TypeParam;
    const T pi = T (3.14159265358979323846);
    // An absolute bound, since the results near zero come from the sine or cosine of a rounded pi
    // and so are small but not zero.
    const T tolerance = 8 * std::numeric_limits<T>::epsilon();
    // Magnitude 2 at pi/2, 3 at pi, 1 at 0.
    const std::vector<T> magnitude{2, 3, 1}, phase{pi / 2, pi, 0};
    for (int route = 0; route < 2; ++route)
    {
        std::vector<T> x (3), y (3);
        if (route == 0)
            vQNT_vPolarToCart (magnitude.data(), phase.data(), x.data(), y.data(), 3);
        else
            vQNT_vRect (magnitude.data(), phase.data(), x.data(), y.data(), 3);
        EXPECT_NEAR (x[0], 0, tolerance);
        EXPECT_NEAR (y[0], 2, tolerance);
        EXPECT_NEAR (x[1], -3, tolerance);
        // sin of T's pi is close to the rounding error of pi, under one epsilon, and the magnitude
        // 3 scales it, hence three times the bound.
        EXPECT_NEAR (y[1], 0, 3 * tolerance);
        // Phase 0 gives cos 1 and sin 0 exactly, so these two are compared exactly.
        EXPECT_EQ (x[2], T (1));
        EXPECT_EQ (y[2], T (0));
    }

    // e^(0 + i pi) = -1, e^(ln 2 + i pi/2) = 2i; the scratch keeps e^real.
    const std::vector<T> re{0, T (std::log (2.0))}, im{pi, pi / 2};
    std::vector<T> scratch (2), outRe (2), outIm (2);
    // The third array receives e to the real part, so scratch[0] = e^0 = 1 exactly; the outputs
    // are that value times the cosine and sine of the imaginary part.
    vQNT_vExpComplex (re.data(), im.data(), scratch.data(), outRe.data(), outIm.data(), 2);
    EXPECT_EQ (scratch[0], T (1));
    EXPECT_NEAR (scratch[1], 2, tolerance);
    EXPECT_NEAR (outRe[0], -1, tolerance);
    EXPECT_NEAR (outIm[0], 0, tolerance);
    EXPECT_NEAR (outRe[1], 0, tolerance);
    EXPECT_NEAR (outIm[1], 2, tolerance);
}

TYPED_TEST (ComplexLayoutPolar, DistanceAndCountZero)
{
    using T = TypeParam;
    // Exact triples; the output may be an input.
    std::vector<T> a{3, 5, -8}, b{4, -12, 15}, out (3);
    // Euclidean length of each (a, b) pair: 3, 4 gives 5; 5, -12 gives 13; -8, 15 gives 17, all
    // exact.
    vQNT_vDist (a.data(), b.data(), out.data(), 3);
    EXPECT_EQ (out, (std::vector<T>{5, 13, 17}));
    // Same call with the result over a; a has to be read before each write for the three lengths
    // to come out again.
    vQNT_vDist (a.data(), b.data(), a.data(), 3);
    EXPECT_EQ (a, (std::vector<T>{5, 13, 17}));

    // Count 0 reads and writes nothing: null arrays would crash otherwise.
    T* none = nullptr;
    // Each front-end form is called once with count 0 and null pointers for every array; the test
    // passes if the calls return.
    vQNT_vComplexToReal (none, none, none, 0);
    vQNT_vRealToComplex (none, none, static_cast<QNTComplex<T>*> (nullptr), 0);
    vQNT_vDist (none, none, none, 0);
    vQNT_vCartToPolar (none, none, none, none, 0);
    vQNT_vPolarToCart (none, none, none, none, 0);
    vQNT_vExpComplex (none, none, none, none, none, 0);
}
} // namespace
