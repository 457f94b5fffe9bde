// Hann windows and the Butterworth and Linkwitz-Riley magnitude responses, on every
// implementation held by the front end.

#include "vector/VectorTestSupport.h"

#include "vector/frontend/generators/vQNT_Windows.h"

#include <cmath>
#include <numbers>

namespace
{
using namespace corvane_test;

template <typename T> class Windows : public ::testing::Test
{
};

using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (Windows, ElementTypes);

// Exact values: the window is exact at its zero, quarter and peak points.
TYPED_TEST (Windows, HannWindowOfLengthFour)
{
    using T = TypeParam;
    // At length 4 the periodic window is 0.5·(1 − cos(2πi/4)), which gives 0, 0.5, 1, 0.5 exactly.
    // The unity-mean window doubles these so that the four values average 1.
    struct Case
    {
        const char* name;
        vQNT_vHann_Type type;
        std::vector<T> expected;
    };
    const std::vector<Case> cases{
        {"unity peak", vQNT_vHann_UnityPeak, {0, 0.5, 1, 0.5}},
        {"unity mean", vQNT_vHann_UnityMean, {0, 1, 2, 1}},
        {"any other type is the unity peak", static_cast<vQNT_vHann_Type> (7), {0, 0.5, 1, 0.5}},
    };
    for (const auto& impl : runnableImplementations())
    {
        // Holding impl for this loop pass makes the front-end calls below run on it, so each case
        // is checked on each runnable implementation.
        HeldImplementation held (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (impl.name + " " + c.name);
            // GuardedArray puts canaries around its four elements. canariesIntact then fails if
            // the window writes anywhere outside them.
            GuardedArray<T> out (4);
            vQNT_vHann (out.data(), 4, c.type);
            for (unsigned int i = 0; i < 4; ++i)
                EXPECT_EQ (out[i], c.expected[i]) << i;
            EXPECT_TRUE (out.canariesIntact());
        }
    }
}

TYPED_TEST (Windows, HannWindowIsPeriodicAndSymmetric)
{
    using T = TypeParam;
    // Only the first runnable implementation is held here: these lengths check the formula and the
    // symmetry, not each implementation.
    HeldImplementation held (runnableImplementations().front());
    // Length 0 writes nothing and checks only the canaries. Length 1 gives just out[0] = 0.
    // Lengths 7 and 1001 are odd, so their pairs i and n − i never meet at a middle element.
    for (unsigned int n : {0u, 1u, 2u, 7u, 64u, 1001u})
    {
        SCOPED_TRACE ("length " + std::to_string (n));
        GuardedArray<T> out (n);
        vQNT_vHann (out.data(), n, vQNT_vHann_UnityPeak);
        EXPECT_TRUE (out.canariesIntact());
        // The output in T is compared against a double reference, so the float tolerance sits near
        // float precision.
        const double tolerance = std::is_same_v<T, float> ? 1e-7 : 1e-15;
        for (unsigned int i = 0; i < n; ++i)
        {
            // The reference divides by n, not n − 1, which makes the window periodic and out[i]
            // equal to out[n − i]. For example, n = 2 gives 0 and 1.
            const double expected = 0.5 * (1 - std::cos (2 * std::numbers::pi * i / n));
            ASSERT_NEAR (out[i], expected, tolerance) << i;
            if (i > 0)
            {
                // The symmetry must hold bit for bit, not just within the tolerance. For an even
                // n, at i = n/2 the pair is the element itself.
                ASSERT_EQ (out[i], out[n - i]) << i;
            }
        }
        if (n > 0)
        {
            EXPECT_EQ (out[0], T (0));
        }
    }
}

TYPED_TEST (Windows, ResponsesAtAndAroundTheCutoff)
{
    using T = TypeParam;
    const double tol = std::is_same_v<T, float> ? 1e-6 : 1e-14;
    // Every expected magnitude fits 1/sqrt(1 + (f/fc)^(2·order)) for the Butterworth low-pass,
    // with fc/f in place of f/fc for the high-pass. For Linkwitz-Riley they fit the square of the
    // Butterworth value at half the order.
    struct Case
    {
        const char* name;
        bool linkwitzRiley, highPass;
        T cutoff, order, frequency;
        double expected;
    };
    const double halfPower = 1 / std::sqrt (2.0);
    // Order 2 an octave up gives (2000/1000)^4 = 16, so 1/sqrt(17). Order 0 makes the power term 1
    // at any frequency. Linkwitz-Riley order 2 an octave up is (1/sqrt(5))² = 0.2.
    const std::vector<Case> cases{
        {"Butterworth low-pass at the cutoff, order 1", false, false, 1000, 1, 1000, halfPower},
        {"Butterworth low-pass at the cutoff, order 2", false, false, 1000, 2, 1000, halfPower},
        {"Butterworth high-pass at the cutoff, order 2", false, true, 1000, 2, 1000, halfPower},
        {"Butterworth at the cutoff, fractional order", false, true, 440, 3.5, 440, halfPower},
        {"Butterworth at the cutoff, order 0.5 (exponent 1)", false, false, 250, 0.5, 250, halfPower},
        {"Butterworth order 2 low-pass an octave up", false, false, 1000, 2, 2000, 1 / std::sqrt (17.0)},
        {"Butterworth order 2 high-pass an octave down", false, true, 1000, 2, 500, 1 / std::sqrt (17.0)},
        {"Butterworth order 0 is half power everywhere", false, false, 1000, 0, 37, halfPower},
        {"Butterworth low-pass at 0 Hz", false, false, 1000, 2, 0, 1},
        {"Butterworth high-pass at 0 Hz", false, true, 1000, 2, 0, 0},
        {"Linkwitz-Riley order 4 low-pass at the cutoff", true, false, 1000, 4, 1000, 0.5},
        {"Linkwitz-Riley order 4 high-pass at the cutoff", true, true, 1000, 4, 1000, 0.5},
        {"Linkwitz-Riley order 2 low-pass an octave up", true, false, 1000, 2, 2000, 0.2},
        {"Linkwitz-Riley low-pass at 0 Hz", true, false, 1000, 4, 0, 1},
        {"Linkwitz-Riley high-pass at 0 Hz", true, true, 1000, 4, 0, 0},
    };
    for (const auto& impl : runnableImplementations())
    {
        HeldImplementation held (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (impl.name + " " + c.name);
            // All 11 elements carry the same frequency, so every position must give the same
            // value, whichever part of the implementation's loop handles it.
            const unsigned int n = 11;
            GuardedArray<T> frequencies (n), out (n);
            for (unsigned int i = 0; i < n; ++i)
                frequencies[i] = c.frequency;
            if (c.linkwitzRiley)
                vQNT_vLinkwitzRileyResp (c.cutoff, c.order, c.highPass, frequencies.data(), out.data(), n);
            else
                vQNT_vButterworthResp (c.cutoff, c.order, c.highPass, frequencies.data(), out.data(), n);
            for (unsigned int i = 0; i < n; ++i)
                EXPECT_NEAR (out[i], c.expected, tol) << i;
            EXPECT_TRUE (frequencies.canariesIntact() && out.canariesIntact());
        }
    }
}

TYPED_TEST (Windows, EmptyResponsesWriteNothing)
{
    using T = TypeParam;
    // A count of 0 with zero-length guarded arrays: neither response may read or write any
    // element.
    HeldImplementation held (runnableImplementations().front());
    GuardedArray<T> frequencies (0), out (0);
    vQNT_vButterworthResp (T (1000), T (2), false, frequencies.data(), out.data(), 0);
    vQNT_vLinkwitzRileyResp (T (1000), T (4), true, frequencies.data(), out.data(), 0);
    EXPECT_TRUE (frequencies.canariesIntact() && out.canariesIntact());
}
} // namespace
