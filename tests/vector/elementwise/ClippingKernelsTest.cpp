// Clipping and thresholds: the four kernels on every implementation, and the front end's clips,
// folds, wraps, thresholds and denormal flush.

#include "vector/ElementwiseTestSupport.h"

#include "vector/frontend/elementwise/vQNT_Clipping.h"

#include <cmath>
#include <limits>

namespace
{
using namespace corvane_test;

// Quiet NaN used both as an element and as a bound. The expectations below show where each kernel
// sends it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One table row. p and q are the kernel's scalar arguments, held as double and cast to the element
// type per test; q goes unused by the one-scalar kernels. in and expected are the input elements
// and the wanted outputs.
struct ScalarCase
{
    const char* name;
    double p, q;
    std::vector<double> in, expected;
};

template <typename T> void checkClippingKernels()
{
    const std::vector<ScalarCase> clip{
        {"range [-1, 1]; a NaN gives low", -1, 1, {-1.5, 0.25, 7, nan, 1, -1}, {-1, 0.25, 1, -1, 1, -1}},
        {"low above high gives high", 1, -1, {0, 5, -5, nan}, {-1, -1, -1, -1}},
        {"an element equal to a bound becomes the bound", 0.0, 1, {-0.0, 0.5}, {0.0, 0.5}},
        {"NaN low gives high", nan, 1, {0.5, -3}, {1, 1}},
        {"NaN high gives NaN", -1, nan, {0.5, -3}, {nan, nan}},
    };
    for (const auto& c : clip)
    {
        SCOPED_TRACE (c.name);
        // The bounds are cast once per element type, so float runs use the float rounding of each
        // bound.
        const auto low = static_cast<T> (c.p), high = static_cast<T> (c.q);
        expectElementwise<T> ({c.in}, c.expected, 4,
                              [=] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                              { s.vClip (in[0], low, high, out, n); });
    }

    const std::vector<ScalarCase> threshold{
        {"at or above passes, below and NaN take the threshold", 0.0, 0, {-1, -0.0, 3, nan}, {0, -0.0, 3, 0}},
        {"positive threshold", 0.5, 0, {0.25, 0.5, 0.75}, {0.5, 0.5, 0.75}},
    };
    for (const auto& c : threshold)
    {
        SCOPED_TRACE (c.name);
        const auto t = static_cast<T> (c.p);
        expectElementwise<T> ({c.in}, c.expected, 1,
                              [=] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                              { s.vThreshold (in[0], t, out, n); });
    }

    const std::vector<ScalarCase> signedConst{
        {"threshold 0, constant 2", 0, 2, {0, 0.5, -0.5, nan, -0.0}, {2, 2, -2, -2, 2}},
        {"negative constant flips too", 1, -3, {1, 0}, {-3, 3}},
    };
    for (const auto& c : signedConst)
    {
        SCOPED_TRACE (c.name);
        const auto t = static_cast<T> (c.p), k = static_cast<T> (c.q);
        expectElementwise<T> ({c.in}, c.expected, 4,
                              [=] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                              { s.vThreshSignedConst (in[0], t, k, out, n); });
    }

    const std::vector<ScalarCase> signedThreshold{
        {"magnitude floor keeps the sign bit",
         0.5,
         0,
         {0.2, -0.2, -3, 0.0, -0.0, -nan, nan, 0.5},
         {0.5, -0.5, -3, 0.5, -0.5, -0.5, 0.5, 0.5}},
    };
    for (const auto& c : signedThreshold)
    {
        SCOPED_TRACE (c.name);
        const auto t = static_cast<T> (c.p);
        expectElementwise<T> ({c.in}, c.expected, 1,
                              [=] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                              { s.vSignedThreshold (in[0], t, out, n); });
    }
}

TEST (ClippingKernels, Float) { checkClippingKernels<float>(); }
TEST (ClippingKernels, Double) { checkClippingKernels<double>(); }

template <typename T> class ClippingFrontEnd : public ::testing::Test
{
};

using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (ClippingFrontEnd, ElementTypes);

// Each case repeats its values over more than one stretch of the in-place path, and runs with two
// arrays and in place, on every implementation held by the front end.
TYPED_TEST (ClippingFrontEnd, ComposedAndForwardedFunctions)
{
    using T = TypeParam;
    const std::vector<FrontEndCase<T>> cases{
        {"clip to [-1, 1]",
         [] (const T* s, T* d, unsigned int n) { vQNT_vClip (s, d, n); },
         {-1.5, 0.25, 7, -1},
         {-1, 0.25, 1, -1}},
        {"clip to a range",
         [] (const T* s, T* d, unsigned int n) { vQNT_vClip (s, T (-0.5), T (2), d, n); },
         {-1.5, 0.25, 7},
         {-0.5, 0.25, 2}},
        {"mirror",
         [] (const T* s, T* d, unsigned int n) { vQNT_vClipMirror (s, d, n); },
         {1.5, -2.5, 1, 2, 2.5, 3, -1.5, -2, 0.3, -1},
         {0.5, -0.5, 1, 0.0, 0.5, 1, -0.5, -0.0, 0.3, -1}},
        {"wrap by truncation",
         [] (const T* s, T* d, unsigned int n) { vQNT_vClipWrapI (s, d, n); },
         {1.5, -1.5, 2, 0.25},
         {0.5, -0.5, 0, 0.25}},
        {"wrap with period 2; odd integers follow ties to even",
         [] (const T* s, T* d, unsigned int n) { vQNT_vClipWrapII (s, d, n); },
         {0.75, 1.5, 2.5, -1.5, 4, 0.25, 1, 3, -1, -3},
         {0.75, -0.5, 0.5, 0.5, 0, 0.25, 1, -1, -1, 1}},
        {"threshold with zero fill",
         [] (const T* s, T* d, unsigned int n) { vQNT_vThreshold (s, T (0.5), d, n, true); },
         {0.25, 0.75, 0.5},
         {0, 0.75, 0.5}},
        {"threshold without zero fill",
         [] (const T* s, T* d, unsigned int n) { vQNT_vThreshold (s, T (0.5), d, n, false); },
         {0.25, 0.75, 0.5},
         {0.5, 0.75, 0.5}},
        {"signed constant",
         [] (const T* s, T* d, unsigned int n) { vQNT_vThreshSignedConst (s, T (0), T (2), d, n); },
         {0, 0.5, -0.5},
         {2, 2, -2}},
        {"signed threshold",
         [] (const T* s, T* d, unsigned int n) { vQNT_vSignedThreshold (s, T (0.5), d, n); },
         {0.2, -0.2, -3, -0.0},
         {0.5, -0.5, -3, -0.5}},
    };
    expectFrontEndCases<T> (cases, 601, 3, true);
}

TYPED_TEST (ClippingFrontEnd, UndenormalizeFlushesZerosAndSubnormalsToPositiveZero)
{
    using T = TypeParam;
    using Limits = std::numeric_limits<T>;
    const T smallest = Limits::min();
    // smallest / 2 and -denorm_min are subnormal, while smallest and -smallest are the least
    // normal values. The infinity, NaN and 1.5 check that other values pass untouched.
    const std::vector<T> in{-T (0),    smallest / 2,        -Limits::denorm_min(), smallest,
                            -smallest, -Limits::infinity(), Limits::quiet_NaN(),   T (1.5)};
    const std::vector<T> expected{0, 0, 0, smallest, -smallest, -Limits::infinity(), Limits::quiet_NaN(), T (1.5)};
    std::vector<T> out (in.size());
    vQNT_vUndenormalize (in.data(), out.data(), static_cast<unsigned int> (in.size()));
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_TRUE (sameBits (out[i], expected[i])) << i;
}
} // namespace
