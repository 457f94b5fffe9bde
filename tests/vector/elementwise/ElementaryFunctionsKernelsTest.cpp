// Elementary functions: trigonometry, wave shapes, exponentials and logarithms, powers, roots,
// arctangents, the soft clipper and the unit conversions, on every implementation held by the
// front end. Exact where the arithmetic is exact (tolerance 0 in the tables), else within the
// stated relative tolerance.

#include "vector/ElementwiseTestSupport.h"

#include "vector/frontend/elementwise/vQNT_ElementaryFunctions.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace
{
using namespace corvane_test;

// Checks the elementary-function front ends against hand-worked values for float and double, on
// each implementation that runnableImplementations returns. Most single-input functions share one
// table of cases run through expectFrontEndCases, compared with near. The remaining tests hold one
// implementation at a time with HeldImplementation. They check that sinc writes pi times x back
// into its input, that the two-input forms take their arrays in order, that the biased square wave
// gives the same result into a second array or in place, and that the arctangent soft clipper
// behaves across limits, including zero and negative ones.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// An expected NaN accepts any NaN. A zero tolerance or an infinite expected value demands the same
// bits as expected converted to T. Otherwise the error is scaled by max(1, |expected|), which is
// absolute below 1 and relative above it: expected 100 with tolerance 2e-6 allows 2e-4.
template <typename T> bool near (T actual, double expected, double tolerance)
{
    if (std::isnan (expected))
        return std::isnan (actual);
    if (tolerance == 0 || std::isinf (expected))
        return sameBits (actual, static_cast<T> (expected));
    return std::fabs (static_cast<double> (actual) - expected) <= tolerance * std::max (1.0, std::fabs (expected));
}

template <typename T> class ElementaryFunctions : public ::testing::Test
{
};

using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (ElementaryFunctions, ElementTypes);

TYPED_TEST (ElementaryFunctions, SingleInputFunctionsWithTwoArraysAndInPlace)
{
    using T = TypeParam;
    using Run = std::function<void (const T*, T*, unsigned int)>;
    // The float tolerance is about 17 float epsilons (1.19e-7 each), and the double tolerance
    // about 45 double epsilons (2.2e-16 each).
    const double tol = std::is_same_v<T, float> ? 2e-6 : 1e-14;
    constexpr double pi = std::numbers::pi;
    // Inputs and expected values are held as double, so one table serves both element types; a
    // tolerance of 0 asks for the exact bits.
    struct Case
    {
        const char* name;
        Run run;
        std::vector<double> in, expected;
        double tolerance;
    };
    // Out-of-domain inputs are pinned down too: log of -1 and the square root of -1 give NaN, log
    // of 0 gives -inf, and exp of -inf gives 0. Power 2 of -3 expects NaN rather than 9, which
    // fits a power taken through the logarithm.
    const std::vector<Case> cases{
        {"sin",
         [] (const T* x, T* y, unsigned int n) { vQNT_vSin (x, y, n); },
         {0, pi / 2, -pi / 6},
         {0, 1, -0.5},
         tol},
        {"cos", [] (const T* x, T* y, unsigned int n) { vQNT_vCos (x, y, n); }, {0, pi / 3, pi}, {1, 0.5, -1}, tol},
        {"raised cosine",
         [] (const T* x, T* y, unsigned int n) { vQNT_vSineNorm (x, y, n); },
         {0, 0.25, 0.5, 1},
         {0, 0.5, 1, 0},
         tol},
        {"square wave",
         [] (const T* x, T* y, unsigned int n) { vQNT_vSquareNorm (x, y, n); },
         {0, 0.1, 0.5, 0.7, 0.9, 1.5, -0.9},
         {0, 0, 1, 1, 0, 1, -1},
         0},
        {"exp",
         [] (const T* x, T* y, unsigned int n) { vQNT_vExp (x, y, n); },
         {0, 1, -inf},
         {1, std::numbers::e, 0},
         tol},
        {"exp2", [] (const T* x, T* y, unsigned int n) { vQNT_vExp2 (x, y, n); }, {3, -1, 0}, {8, 0.5, 1}, tol},
        {"base 10",
         [] (const T* x, T* y, unsigned int n) { vQNT_vExpConstBase (T (10), x, y, n); },
         {2, 0, -1},
         {100, 1, 0.1},
         tol},
        {"base 1 gives 1 for every finite x",
         [] (const T* x, T* y, unsigned int n) { vQNT_vExpConstBase (T (1), x, y, n); },
         {2, -7.5, 1e6},
         {1, 1, 1},
         0},
        {"log", [] (const T* x, T* y, unsigned int n) { vQNT_vLog (x, y, n); }, {1, 0, -1}, {0, -inf, nan}, 0},
        {"log2", [] (const T* x, T* y, unsigned int n) { vQNT_vLog2 (x, y, n); }, {8, 0.25, 1}, {3, -2, 0}, tol},
        {"power 0 is 1 everywhere",
         [] (const T* x, T* y, unsigned int n) { vQNT_vConstantPow (x, T (0), y, n); },
         {nan, -inf, 3},
         {1, 1, 1},
         0},
        {"power 1 copies",
         [] (const T* x, T* y, unsigned int n) { vQNT_vConstantPow (x, T (1), y, n); },
         {-3, nan, 0.1},
         {-3, nan, 0.1},
         0},
        {"power 2 goes through the logarithm",
         [] (const T* x, T* y, unsigned int n) { vQNT_vConstantPow (x, T (2), y, n); },
         {-3, 3, 0, 1},
         {nan, 9, 0, 1},
         tol},
        {"power -1 of zero",
         [] (const T* x, T* y, unsigned int n) { vQNT_vConstantPow (x, T (-1), y, n); },
         {0, 4},
         {inf, 0.25},
         tol},
        {"sqrt", [] (const T* x, T* y, unsigned int n) { vQNT_vSqrt (x, y, n); }, {4, 2.25, -1}, {2, 1.5, nan}, 0},
        {"inverse sqrt", [] (const T* x, T* y, unsigned int n) { vQNT_vInvSqrt (x, y, n); }, {4, 0.25}, {0.5, 2}, 0},
        {"atan", [] (const T* x, T* y, unsigned int n) { vQNT_vAtan (x, y, n); }, {1, -inf}, {pi / 4, -pi / 2}, tol},
        {"amplitude to decibels",
         [] (const T* x, T* y, unsigned int n) { vQNT_vAmpToDecibels (x, y, n); },
         {1, 10, 0, -1},
         {0, 20, -inf, nan},
         tol},
        {"decibels to amplitude",
         [] (const T* x, T* y, unsigned int n) { vQNT_vDecibelsToAmp (x, y, n); },
         {0, 20, -6},
         {1, 10, std::pow (10.0, -0.3)},
         tol},
        {"radians to degrees",
         [] (const T* x, T* y, unsigned int n) { vQNT_vRad2Deg (x, y, n); },
         {pi, -pi / 2},
         {180, -90},
         tol},
    };
    // Each case's own tolerance reaches near through the case passed to the comparison.
    expectFrontEndCases<T> (cases, 21, 0, false,
                            [] (const Case& c, T actual, double expected)
                            { return near (actual, expected, c.tolerance); });
}

// The stored constants reach the results unrounded: pi * 1 and 1 * 180 / pi are the constants' bits.
TYPED_TEST (ElementaryFunctions, SincLeavesPiTimesXInItsInput)
{
    using T = TypeParam;
    const T pi = static_cast<T> (std::numbers::pi);
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        HeldImplementation held (impl);
        GuardedArray<T> x (4), out (4);
        // Both 0 and -0 must give exactly 1. 0.5 gives sin(pi/2)/(pi/2) = 2/pi, and 1 gives
        // sin(pi)/pi, which is near 0.
        const T input[]{0, 0.5, 1, -0.0};
        std::copy (input, input + 4, x.data());
        vQNT_vSincD (x.data(), out.data(), 4);
        EXPECT_EQ (out[0], T (1));
        EXPECT_NEAR (out[1], 2 / std::numbers::pi, 1e-6);
        EXPECT_NEAR (out[2], 0, 1e-6);
        EXPECT_EQ (out[3], T (1));
        // After the call x holds pi times its old value, except at zero, where it holds 1: 0.5
        // becomes pi/2 in T exactly.
        EXPECT_EQ (x[0], T (1));
        EXPECT_EQ (x[1], pi / 2);
        EXPECT_EQ (x[2], pi);
        EXPECT_EQ (x[3], T (1));
        EXPECT_TRUE (x.canariesIntact() && out.canariesIntact());

        // A count of 0 must write into neither array; the zero-length guarded arrays expose any
        // write through their canary check.
        GuardedArray<T> untouched (0), none (0);
        vQNT_vSincD (untouched.data(), none.data(), 0);
        EXPECT_TRUE (untouched.canariesIntact() && none.canariesIntact());

        // The result must equal 180/pi worked out in double and then rounded to T.
        T degrees = 0;
        const T one = 1;
        vQNT_vRad2Deg (&one, &degrees, 1);
        EXPECT_EQ (degrees, static_cast<T> (180 / std::numbers::pi));
    }
}

TYPED_TEST (ElementaryFunctions, TwoInputFunctionsTakeTheirArraysInOrder)
{
    using T = TypeParam;
    const double tol = std::is_same_v<T, float> ? 2e-6 : 1e-14;
    // Only the first runnable implementation is held, so these checks pin down argument order
    // rather than the accuracy of each implementation.
    HeldImplementation held (runnableImplementations().front());

    const std::vector<T> base{2, 9, -8}, exponent{3, 0.5, 2};
    std::vector<T> out (3);
    // The base comes first: 2^3 = 8, 9^0.5 = 3 and (-8)^2 = 64. With the arrays swapped, the first
    // result would be 3^2 = 9.
    vQNT_vPow (base.data(), exponent.data(), out.data(), 3);
    EXPECT_EQ (out, (std::vector<T>{8, 3, 64}));

    const std::vector<T> y{1, 0, -1}, x{0, -1, 1};
    // y comes first: (1, 0) gives pi/2, (0, -1) gives pi and (-1, 1) gives -pi/4. With the arrays
    // swapped, the first result would be atan2(0, 1) = 0.
    vQNT_vAtan2 (y.data(), x.data(), out.data(), 3);
    EXPECT_TRUE (near (out[0], std::numbers::pi / 2, tol));
    EXPECT_TRUE (near (out[1], std::numbers::pi, tol));
    EXPECT_TRUE (near (out[2], -std::numbers::pi / 4, tol));

    const std::vector<T> angles{0, static_cast<T> (std::numbers::pi / 2)};
    std::vector<T> sine (2), cosine (2);
    // The sine array comes before the cosine array; at pi/2 in T the cosine is only near 0, hence
    // the tolerance.
    vQNT_vSinCos (angles.data(), sine.data(), cosine.data(), 2);
    EXPECT_TRUE (near (sine[0], 0, tol) && near (sine[1], 1, tol));
    EXPECT_TRUE (near (cosine[0], 1, tol) && near (cosine[1], 0, tol));
}

TYPED_TEST (ElementaryFunctions, BiasedSquareWaveNarrowsWithTheBias)
{
    using T = TypeParam;
    struct Case
    {
        T x, bias, expected;
    };
    // Each row is x, bias and the expected 0 or 1. At x = 0.5 every bias shown gives 1, while at x
    // = 0.3 raising the bias from 1 to 2 turns 1 into 0.
    const std::vector<Case> cases{
        {0.3, 1, 1}, {0.3, 2, 0}, {0.5, 0.25, 1}, {0.5, 1, 1}, {0.5, 3, 1}, {0.1, 0.5, 0}, {0.2, 0.5, 1}, {1, 1, 0},
    };
    for (const auto& impl : runnableImplementations())
    {
        HeldImplementation held (impl);
        std::vector<T> x, bias;
        for (const auto& c : cases)
        {
            x.push_back (c.x);
            bias.push_back (c.bias);
        }
        const auto n = static_cast<unsigned int> (cases.size());
        for (bool inPlace : {false, true})
        {
            SCOPED_TRACE (impl.name + (inPlace ? " in place" : ""));
            // in gets a fresh copy of x on each pass, because the in-place pass overwrites it.
            std::vector<T> in = x, separate (n);
            T* out = inPlace ? in.data() : separate.data();
            vQNT_vSquareNormBiased (in.data(), out, bias.data(), n);
            for (unsigned int i = 0; i < n; ++i)
                EXPECT_EQ (out[i], cases[i].expected) << "x " << cases[i].x << " bias " << cases[i].bias;
        }
    }
}

TEST (ElementaryFunctions, ArctangentSoftClipper)
{
    struct Case
    {
        const char* name;
        double limit, x, expected, tolerance;
    };
    // A negative limit gives the curve of its absolute value: limit -1 on 1e9 still approaches +1.
    // Limit 0 sends 3 to 0 and sends 0 to NaN.
    const std::vector<Case> cases{
        {"zero stays zero", 1, 0, 0, 0},
        {"large inputs approach the limit", 1, 1e9, 1, 1e-8},
        {"large negative inputs approach minus the limit", 1, -1e9, -1, 1e-8},
        {"small inputs pass almost unchanged", 1, 1e-4, 1e-4, 1e-11},
        {"a negative limit gives the same curve", -1, 1e9, 1, 1e-8},
        {"limit 0 flattens non-zero inputs", 0, 3, 0, 0},
        {"limit 0 of zero is NaN", 0, 0, nan, 0},
        {"limit 2", 2, 1e12, 2, 1e-8},
    };
    for (const auto& impl : runnableImplementations())
    {
        HeldImplementation held (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (impl.name + " " + c.name);
            double in[]{c.x, c.x, c.x}, out[3]{};
            vQNT_vWaveshapeAtan (in, c.limit, out, 3);
            for (double v : out)
                EXPECT_TRUE (std::isnan (c.expected) ? std::isnan (v) : std::fabs (v - c.expected) <= c.tolerance) << v;
            // The in-place call over in must reproduce the separate-output result bit for bit.
            vQNT_vWaveshapeAtan (in, c.limit, in, 3);
            EXPECT_TRUE (sameBits (in[0], out[0]));
        }
    }
}
} // namespace
