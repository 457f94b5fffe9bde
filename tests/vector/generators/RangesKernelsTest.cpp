// Ranges, ramps and scaling: linear maps between ranges, linear spaces and ramps.

#include "vector/VectorTestSupport.h"

#include "vector/frontend/generators/vQNT_Ranges.h"

#include <functional>

namespace
{
using namespace corvane_test;

template <typename T> class RangesFrontEnd : public ::testing::Test
{
};

using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (RangesFrontEnd, ElementTypes);

// All values below are exact in float and double.
TYPED_TEST (RangesFrontEnd, ScaleMapsOneRangeOntoAnother)
{
    using T = TypeParam;
    // Each case maps values linearly from in onto out, end to end. A reversed out range therefore
    // turns 0.25 into 0.75, and -16 in [-32, 0] lands halfway, at 0.5.
    struct Case
    {
        const char* name;
        QNTRange<T> in, out;
        std::vector<T> values, expected;
    };
    const std::vector<Case> cases{
        {"unit onto [-1, 1]", {0, 1}, {-1, 1}, {0, 0.5, 1}, {-1, 0, 1}},
        {"reversed output range", {0, 1}, {1, 0}, {0.25, 0, 1}, {0.75, 1, 0}},
        {"gain-reduction history range", {-32, 0}, {0, 1}, {-16, -32, 0, -8}, {0.5, 0, 1, 0.75}},
    };
    for (const auto& impl : runnableImplementations())
    {
        HeldImplementation held (impl);
        for (const auto& c : cases)
            for (unsigned int repeat : {1u, 7u})
                for (bool inPlace : {false, true})
                {
                    SCOPED_TRACE (impl.name + " " + c.name + " x" + std::to_string (repeat) +
                                  (inPlace ? " in place" : ""));
                    const auto count = static_cast<unsigned int> (c.values.size()) * repeat;
                    // The source is offset by one element, repeats of 1 and 7 vary the length, and
                    // the in-place run writes over the source.
                    GuardedArray<T> a (count, 1), out (count);
                    for (unsigned int i = 0; i < count; ++i)
                        a[i] = c.values[i % c.values.size()];
                    T* target = inPlace ? a.data() : out.data();
                    vQNT_vScale (a.data(), c.in, target, c.out, count);
                    for (unsigned int i = 0; i < count; ++i)
                        ASSERT_EQ (target[i], c.expected[i % c.expected.size()]) << i;
                    ASSERT_TRUE (a.canariesIntact() && out.canariesIntact());
                }
    }
}

TYPED_TEST (RangesFrontEnd, LinearSpacesAndRamps)
{
    using T = TypeParam;
    struct Case
    {
        const char* name;
        std::function<void (T*, unsigned int)> run;
        std::vector<T> expected;
    };
    // vLinSpace spreads n points over the range including both ends, so 5 points over [0, 1] step
    // by 0.25. A single point must be the minimum and not NaN, even for the empty range {2, 2}.
    // vRamp starts at 2 and adds -0.5 per element.
    const std::vector<Case> cases{
        {"linear space over [0, 1]",
         [] (T* c, unsigned int n) {
             vQNT_vLinSpace (c, QNTRange<T>{0, 1}, n);
         },
         {0, 0.25, 0.5, 0.75, 1}},
        {"reversed linear space",
         [] (T* c, unsigned int n) {
             vQNT_vLinSpace (c, QNTRange<T>{1, 0}, n);
         },
         {1, 0.5, 0}},
        {"a single point is the range minimum",
         [] (T* c, unsigned int n) {
             vQNT_vLinSpace (c, QNTRange<T>{3, 7}, n);
         },
         {3}},
        {"a single point of an empty range is not NaN",
         [] (T* c, unsigned int n) {
             vQNT_vLinSpace (c, QNTRange<T>{2, 2}, n);
         },
         {2}},
        {"ramp", [] (T* c, unsigned int n) { vQNT_vRamp (T (2), T (-0.5), c, n); }, {2, 1.5, 1, 0.5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto n = static_cast<unsigned int> (c.expected.size());
        GuardedArray<T> out (n);
        c.run (out.data(), n);
        for (unsigned int i = 0; i < n; ++i)
            EXPECT_EQ (out[i], c.expected[i]) << i;
        EXPECT_TRUE (out.canariesIntact());

        // Every generator is also run with n = 0 on a zero-length guarded array, which must stay
        // untouched.
        GuardedArray<T> empty (0);
        c.run (empty.data(), 0);
        EXPECT_TRUE (empty.canariesIntact());
    }
}

TYPED_TEST (RangesFrontEnd, EmptyScaleWritesNothing)
{
    using T = TypeParam;
    // A zero count with zero-length source and destination must write nothing to either.
    GuardedArray<T> a (0), out (0);
    vQNT_vScale (a.data(), QNTRange<T>{0, 1}, out.data(), QNTRange<T>{-1, 1}, 0);
    EXPECT_TRUE (a.canariesIntact() && out.canariesIntact());
}
} // namespace
