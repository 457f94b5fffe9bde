// Sign, triangle, rounding and wrapping: the six kernels on every implementation, and the front
// end's forwarding, vForce and composed functions.

#include "vector/ElementwiseTestSupport.h"

#include "vector/frontend/elementwise/vQNT_SignRounding.h"

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

namespace
{
using namespace corvane_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// 0.5 less one unit in the last place of a float, and twice it: exact in float and in double.
constexpr double justBelowHalf = 0.4999999701976776;
constexpr double twiceJustBelowHalf = 0.9999999403953552;

// One named kernel case holds the same call wrapped once for float and once for double. Inputs and
// expected values are kept as doubles, so a single table serves both element types.
struct UnaryCase
{
    const char* name;
    std::function<void (const QNTSIMD&, const float*, float*, unsigned int)> runFloat;
    std::function<void (const QNTSIMD&, const double*, double*, unsigned int)> runDouble;
    std::vector<double> in, expected;
};

// Runs every case through expectElementwise with a single input array and picks the float or
// double wrapper at compile time. The trace name tags any failure with its case.
template <typename T> void runUnaryCases (const std::vector<UnaryCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectElementwise<T> ({c.in}, c.expected, 1,
                              [&c] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                              {
                                  // if constexpr discards the wrapper whose pointer types do not
                                  // match T, so in[0] only has to fit the one that is chosen.
                                  if constexpr (std::is_same_v<T, float>)
                                      c.runFloat (s, in[0], out, n);
                                  else
                                      c.runDouble (s, in[0], out, n);
                              });
    }
}

// Expands to two lambda arguments with the same call text, so the call must use the parameter
// names s, x, y and n. The comma between the two lambdas fills both std::function members of
// UnaryCase.
#define BOTH(call)                                                                                                     \
    [] (const QNTSIMD& s, const float* x, float* y, unsigned int n) { call; },                                         \
        [] (const QNTSIMD& s, const double* x, double* y, unsigned int n) { call; }

// vTri treats input times scale as a phase of period 1 that peaks at one half: with peak 2 and
// scale 0.5, input 1 is phase 0.5 and gives 2, and input 2 gives 0. vTriNorm is the peak-1,
// scale-1 form, so 1.25 gives 0.5, -0.5 gives the peak, every integer gives 0 and infinities give
// NaN. vFloor keeps -0.0 and NaN. vFrac keeps the input's sign (-1.75 gives -0.75), turns a whole
// -2 into +0.0 and gives NaN for infinities.
const std::vector<UnaryCase> unaryKernelCases{
    {"vTri peak 1 scale 1", BOTH (s.vTri (x, 1, 1, y, n)), {0, 0.25, 0.5, 0.75, 1, -0.25}, {0, 0.5, 1, 0.5, 0, 0.5}},
    {"vTri peak 2 scale 0.5", BOTH (s.vTri (x, 2, 0.5, y, n)), {1, 2, 0.5}, {2, 0, 1}},
    {"vTri negative peak", BOTH (s.vTri (x, -1, 1, y, n)), {0.5, 0.25}, {-1, -0.5}},
    {"vTriNorm near one half and at large integers",
     BOTH (s.vTriNorm (x, y, n)),
     {justBelowHalf, 0.5, 8388609, 0, 0.25, 1.25, -0.5, 3e9, 1e30},
     {twiceJustBelowHalf, 1, 0, 0, 0.5, 0.5, 1, 0, 0}},
    {"vTriNorm of infinities and NaN", BOTH (s.vTriNorm (x, y, n)), {inf, -inf, nan}, {nan, nan, nan}},
    {"vFloor",
     BOTH (s.vFloor (x, y, n)),
     {-0.5, -0.0, 2.75, nan, 8388609, -1e30, 0.0},
     {-1, -0.0, 2, nan, 8388609, -1e30, 0.0}},
    {"vFrac",
     BOTH (s.vFrac (x, y, n)),
     {1.75, -1.75, -2, inf, -inf, 1e30, -0.25},
     {0.75, -0.75, 0.0, nan, nan, 0.0, -0.25}},
};

// Both tests run the same case table, once with float elements and once with double.
TEST (SignRoundingKernels, TriangleFloorAndFractionFloat) { runUnaryCases<float> (unaryKernelCases); }
TEST (SignRoundingKernels, TriangleFloorAndFractionDouble) { runUnaryCases<double> (unaryKernelCases); }

// vCopySign takes the magnitude from the first array and the sign from the second. -0.0 and -NaN
// carry a negative sign, so 1 becomes -1, while the 3 makes -2 positive.
template <typename T> void checkCopySign()
{
    expectElementwise<T> ({{1, -2, 3, -0.0}, {-0.0, 3, -nan, 1}}, {-1, 2, -3, 0.0}, 1,
                          [] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                          { s.vCopySign (in[0], in[1], out, n); });

    // Pure bit operations: a NaN magnitude keeps its payload.
    using Bits = std::conditional_t<std::is_same_v<T, float>, std::uint32_t, std::uint64_t>;
    // Bits is the unsigned integer with the same width as T, so memcpy places the chosen NaN
    // pattern into magnitude without any conversion.
    const Bits payload = std::is_same_v<T, float> ? Bits (0x7fa12345u) : Bits (0x7ff4000000abcdefull);
    T magnitude;
    std::memcpy (&magnitude, &payload, sizeof (T));
    // Each implementation is called directly with 11 elements, all holding the same NaN magnitude
    // and the sign -1. Every output must match the negated NaN bit for bit, that is, the input
    // with only its sign bit flipped, so any quieting or payload change fails sameBits.
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        std::vector<T> mags (11, magnitude), signs (11, T (-1)), out (11);
        simd->vCopySign (mags.data(), signs.data(), out.data(), 11);
        const T expected = -magnitude;
        for (T v : out)
            EXPECT_TRUE (sameBits (v, expected));
    }
}

TEST (SignRoundingKernels, CopySign)
{
    checkCopySign<float>();
    checkCopySign<double>();
}

// Two outputs, so its own sweep: counts around the 4-vector block, misaligned, and with the
// negative part written over the source.
template <typename T> void checkSignSplit()
{
    // Inputs and expectations repeat every eight elements and are indexed modulo their size. The
    // positive part passes -0.0 through but gives +0.0 for NaN and for negative inputs. The
    // negative part is +0.0 for 3, both zeros and inf; for the other inputs it is x negated when
    // negate is set and x itself otherwise.
    const std::vector<double> in{3, -2, -0.0, inf, -inf, nan, 0.0, -2.5};
    const std::vector<double> positive{3, 0.0, -0.0, inf, 0.0, 0.0, 0.0, 0.0};
    const std::vector<double> negated{0.0, 2, 0.0, 0.0, inf, nan, 0.0, 2.5};
    const std::vector<double> kept{0.0, -2, 0.0, 0.0, -inf, nan, 0.0, -2.5};
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        const unsigned int lanes = lanesOf<T> (impl);
        // interestingCounts gets the lane count and a four-vector block. Each count runs aligned
        // and one element off, with and without negation, and with the negative output either in
        // its own array or aliasing the source.
        for (unsigned int count : interestingCounts (lanes, 4 * lanes))
            for (unsigned int offset : {0u, 1u})
                for (bool negate : {true, false})
                    for (bool overSource : {false, true})
                    {
                        SCOPED_TRACE (impl.name + " count " + std::to_string (count) + " offset " +
                                      std::to_string (offset) + (negate ? " negate" : "") +
                                      (overSource ? " over the source" : ""));
                        GuardedArray<T> source (count, offset), pos (count, offset), neg (count, offset);
                        for (unsigned int i = 0; i < count; ++i)
                            source[i] = static_cast<T> (in[i % in.size()]);
                        // With overSource, the negative part overwrites source while the positive
                        // part is still derived from it, so every source element has to be
                        // consumed before its slot is overwritten. neg goes unused in that case,
                        // yet its canaries are still checked.
                        T* negativeOut = overSource ? source.data() : neg.data();
                        simd->vSignSplit (source.data(), pos.data(), negativeOut, count, negate);
                        const auto& expectedNegative = negate ? negated : kept;
                        for (unsigned int i = 0; i < count; ++i)
                        {
                            ASSERT_TRUE (matches (pos[i], positive[i % positive.size()])) << i;
                            ASSERT_TRUE (matches (negativeOut[i], expectedNegative[i % expectedNegative.size()])) << i;
                        }
                        ASSERT_TRUE (source.canariesIntact() && pos.canariesIntact() && neg.canariesIntact());
                    }
    }
}

TEST (SignRoundingKernels, SignSplit)
{
    checkSignSplit<float>();
    checkSignSplit<double>();
}

// Empty fixture; it exists only so that TYPED_TEST runs each front-end test for float and for
// double.
template <typename T> class SignRoundingFrontEnd : public ::testing::Test
{
};

using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (SignRoundingFrontEnd, ElementTypes);

TYPED_TEST (SignRoundingFrontEnd, SingleArrayFunctionsWithTwoArraysAndInPlace)
{
    using T = TypeParam;
    // Rounding sends halves to even and keeps the sign of -0.5. Phase wrap and constant mod keep
    // the input's sign, so -5 modulo 2 is -1 and an exact multiple such as 4 gives 0.
    const std::vector<FrontEndCase<T>> cases{
        {"round: halves to even",
         [] (const T* s, T* d, unsigned int n) { vQNT_vRound (s, d, n); },
         {0.5, 1.5, 2.5, -0.5, -1.5, 0.4, -2.6, 7},
         {0, 2, 2, -0.0, -2, 0, -3, 7}},
        {"floor", [] (const T* s, T* d, unsigned int n) { vQNT_vFloor (s, d, n); }, {-0.5, 2.75, -0.0}, {-1, 2, -0.0}},
        {"fraction",
         [] (const T* s, T* d, unsigned int n) { vQNT_vFrac (s, d, n); },
         {1.75, -1.75, -2},
         {0.75, -0.75, 0.0}},
        {"triangle",
         [] (const T* s, T* d, unsigned int n) { vQNT_vTri (s, T (2), T (0.5), d, n); },
         {1, 2, 0.5},
         {2, 0, 1}},
        {"normalised triangle",
         [] (const T* s, T* d, unsigned int n) { vQNT_vTriNorm (s, d, n); },
         {justBelowHalf, 0.5, 8388609},
         {twiceJustBelowHalf, 1, 0}},
        {"phase wrap, modulus 2",
         [] (const T* s, T* d, unsigned int n) { vQNT_vPhaseWrap (s, T (2), d, n); },
         {5, -5, 4, 0.5},
         {1, -1, 0, 0.5}},
        {"phase wrap, modulus 0.5",
         [] (const T* s, T* d, unsigned int n) { vQNT_vPhaseWrap (s, T (0.5), d, n); },
         {1.25, -1.25},
         {0.25, -0.25}},
        {"constant mod is the phase wrap",
         [] (const T* s, T* d, unsigned int n) { vQNT_vConstantMod (s, T (2), d, n); },
         {5, -5, 4, 0.5},
         {1, -1, 0, 0.5}},
    };
    expectFrontEndCases<T> (cases, 37, 0, false);
}

TYPED_TEST (SignRoundingFrontEnd, CopySignAndSignSplitForward)
{
    using T = TypeParam;
    // -T (0) is a negative zero, so the sign copied onto 1 is negative even though that sign value
    // compares equal to zero.
    const std::vector<T> magnitudes{1, -2}, signs{-T (0), 3};
    std::vector<T> out (2);
    vQNT_vCopySign (magnitudes.data(), signs.data(), out.data(), 2);
    EXPECT_EQ (out[0], T (-1));
    EXPECT_EQ (out[1], T (2));

    const std::vector<T> source{3, -2};
    std::vector<T> positive (2), negative (2);
    // With negate true, the negative part of -2 comes back as 2 and its positive part as 0; for 3
    // the negative part is 0.
    vQNT_vSignSplit (source.data(), positive.data(), negative.data(), 2, true);
    EXPECT_EQ (positive, (std::vector<T>{3, 0}));
    EXPECT_EQ (negative, (std::vector<T>{0, 2}));
}

TYPED_TEST (SignRoundingFrontEnd, WrapGreaterThanLeavesValuesThresholdAndOffsetAlone)
{
    using T = TypeParam;
    struct Case
    {
        const char* name;
        T threshold, offset;
        std::vector<T> values, expected;
    };
    const std::vector<Case> cases{
        {"above and below the threshold", 1, 4, {2, 0.5}, {2, 2.5}},
        {"at the threshold", 1, 4, {1}, {3}},
        {"negative offset", -1, -2, {3, -3}, {-5, -3}},
    };
    for (const auto& impl : runnableImplementations())
    {
        HeldImplementation held (impl);
        // Each case runs once and also repeated 300 times; the long form reaches well beyond a
        // single vector block.
        for (const auto& c : cases)
            for (unsigned int repeat : {1u, 300u})
            {
                SCOPED_TRACE (impl.name + " " + c.name + " x" + std::to_string (repeat));
                const auto count = static_cast<unsigned int> (c.values.size()) * repeat;
                GuardedArray<T> values (count), output (count);
                for (unsigned int i = 0; i < count; ++i)
                    values[i] = c.values[i % c.values.size()];
                // Threshold and offset are passed as arrays whose first element is the one in use.
                // The trailing 99 and 77 sit after it, and the checks below require the values,
                // both first elements and offset[1] to be left unwritten.
                T threshold[]{c.threshold, 99}, offset[]{c.offset, 77};
                vQNT_vWrapGreaterThan (values.data(), threshold, offset, output.data(), count);
                for (unsigned int i = 0; i < count; ++i)
                {
                    ASSERT_EQ (output[i], c.expected[i % c.expected.size()]) << i;
                    ASSERT_EQ (values[i], c.values[i % c.values.size()]) << i;
                }
                EXPECT_EQ (threshold[0], c.threshold);
                EXPECT_EQ (offset[0], c.offset);
                EXPECT_EQ (offset[1], T (77));
                EXPECT_TRUE (values.canariesIntact() && output.canariesIntact());
            }
    }
}
} // namespace
