// Extremes: the element-wise kernels on every implementation, and the front end's searches,
// running maxima and running sums.

#include "vector/ElementwiseTestSupport.h"

#include "vector/frontend/reductions/vQNT_Extremes.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using namespace corvane_test;

// NaN held as a double for the case tables below.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Two input columns and the expected column, compared element by element; all three have the same
// length.
struct BinaryCase
{
    const char* name;
    std::vector<double> a, b, expected;
};

template <typename T> void checkMaxKernels()
{
    // The expected values fit the rule a > b ? a : b. Any comparison with NaN is false and +0
    // equals −0, so NaN on either side, ties and signed zeros all give b. For example, a = 0, b =
    // −0 gives −0.
    const std::vector<BinaryCase> maxCases{
        {"NaN either side gives b, ties give b", {1, nan, 2, -0.0}, {nan, 1, 2, 0.0}, {nan, 1, 2, 0.0}},
        {"+0 against -0 gives -0", {0.0, 5, -7}, {-0.0, 3, -9}, {-0.0, 5, -7}},
    };
    for (const auto& c : maxCases)
    {
        SCOPED_TRACE (c.name);
        // The lambda calls the kernel through the QNTSIMD interface on whatever input and output
        // arrays expectElementwise hands it.
        expectElementwise<T> ({c.a, c.b}, c.expected, 1,
                              [] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                              { s.vMax (in[0], in[1], out, n); });
    }

    // The results fit the rule |a| > |b| ? |a| : |b|. So a = 2, b = −2 gives 2, and a = NaN, b =
    // −4 gives 4, while a NaN in b yields a NaN.
    const std::vector<BinaryCase> maxMagCases{
        {"magnitude, never the signed element", {-3, 2}, {2, -2}, {3, 2}},
        {"NaN in a gives |b|", {nan, -0.0}, {-4, 0.0}, {4, 0.0}},
        {"negative NaN in b comes out as a NaN", {1}, {-nan}, {nan}},
    };
    for (const auto& c : maxMagCases)
    {
        SCOPED_TRACE (c.name);
        expectElementwise<T> ({c.a, c.b}, c.expected, 1,
                              [] (const QNTSIMD& s, auto in, T* out, unsigned int n)
                              { s.vMaxMag (in[0], in[1], out, n); });
    }
}

TEST (ExtremesKernels, MaxAndMaxMagFloat) { checkMaxKernels<float>(); }
TEST (ExtremesKernels, MaxAndMaxMagDouble) { checkMaxKernels<double>(); }

// A NaN in b loses its sign bit like any other magnitude, in the vector body and the tail alike.
template <typename T> void checkMaxMagClearsNaNSign()
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        // 19 leaves a remainder for 2, 4, 8 or 16 lanes (16 lanes leave 3), so the negative NaNs
        // from -quiet_NaN() reach both the vector loop and the tail.
        std::vector<T> a (19, T (1)), b (19, -std::numeric_limits<T>::quiet_NaN()), out (19);
        simd->vMaxMag (a.data(), b.data(), out.data(), 19);
        for (T v : out)
            EXPECT_TRUE (std::isnan (v) && !std::signbit (v));
    }
}

TEST (ExtremesKernels, MaxMagClearsTheSignOfANaNFromB)
{
    checkMaxMagClearsNaNSign<float>();
    checkMaxMagClearsNaNSign<double>();
}

// Exact: running maxima only compare and copy. The lengths cover the unrolled and single vector
// steps, the two-lane step and the single tail element of every implementation, and a peak at each
// end and inside (also deep in an unrolled group) catches a run taken from the wrong side of a
// register or a carry dropped between steps.
TEST (ExtremesKernels, RunningMaximaMatchSequentialRuns)
{
    struct Case
    {
        const char* name;
        unsigned int peakAt; // index of a peak of 9, or past the end for none
    };

    // With counts of 1 to 40, std::min below clamps peakAt to the last element. "peak in a group"
    // puts 9 at index 21 only when the count exceeds 21, and "peak last" always lands at count −
    // 1.
    const Case cases[] = {{"no peak", 1000},  {"peak first", 0},       {"peak second", 1},
                          {"peak inside", 6}, {"peak in a group", 21}, {"peak last", 999}};

    for (const auto& impl : runnableImplementations())
        for (const auto& c : cases)
            for (unsigned int count = 1; count <= 40; ++count)
            {
                SCOPED_TRACE (testing::Message() << impl.name << ", " << c.name << ", count " << count);
                const auto simd = makeImplementation (impl);
                // A fresh implementation for each pass; floor is the second input of vRunMaxUp.
                std::vector<double> x (count), floor (count), down (count), up (count);

                for (unsigned int i = 0; i < count; ++i)
                {
                    // Every x lies in [0, 1] and every floor in [0, 0.8]. The sin argument
                    // includes count, so each length sees different data.
                    x[i] = std::abs (std::sin (1.7 * i + count));
                    floor[i] = 0.8 * std::abs (std::cos (0.9 * i));
                }

                // A peak of 9 exceeds every other x and floor value, so it dominates every run
                // that passes it. For "no peak" the clamped element is written back unchanged.
                x[std::min (c.peakAt, count - 1)] = c.peakAt < 1000 ? 9.0 : x[std::min (c.peakAt, count - 1)];
                simd->vRunMaxDown (x.data(), down.data(), count);
                simd->vRunMaxUp (x.data(), floor.data(), up.data(), count);

                // Starting the reference runs at 0 changes nothing, since every x is at least 0.
                double run = 0.0;

                // Reference for vRunMaxDown: down[i] is the largest of x[i] through x[count − 1],
                // built by walking backward.
                for (unsigned int i = count; i-- > 0;)
                {
                    run = std::max (run, x[i]);
                    ASSERT_EQ (down[i], run) << "backward, element " << i;
                }

                run = 0.0;

                // Reference for vRunMaxUp: the run covers x[0] through x[i] only. floor[i] raises
                // that one output without entering the run, so x = {0.1, 0.2}, floor = {0.5, 0}
                // gives up = {0.5, 0.2}.
                for (unsigned int i = 0; i < count; ++i)
                {
                    run = std::max (run, x[i]);
                    ASSERT_EQ (up[i], std::max (run, floor[i])) << "forward, element " << i;
                }
            }
}

template <typename T> class ExtremesFrontEnd : public ::testing::Test
{
};

using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (ExtremesFrontEnd, ElementTypes);

TYPED_TEST (ExtremesFrontEnd, IndexSearchesReportTheFirstOrTheLastOccurrence)
{
    using T = TypeParam;
    struct Case
    {
        const char* name;
        std::vector<T> values;
        bool magnitude;
        vQNT_Index_Location location;
        T value;
        int index;
    };
    // With {1, 5, 3, 5}, a forward scan settles on index 1 and a backward scan on index 3. The
    // magnitude searches report |x| as the value, so {1, −6, 2} gives 6 at index 1.
    const std::vector<Case> cases{
        {"max first", {1, 5, 3, 5}, false, vQNT_Index_Location_First, 5, 1},
        {"max last", {1, 5, 3, 5}, false, vQNT_Index_Location_Last, 5, 3},
        {"any non-zero location scans backward", {1, 5, 3, 5}, false, static_cast<vQNT_Index_Location> (7), 5, 3},
        {"single element backward", {-2}, false, vQNT_Index_Location_Last, -2, 0},
        {"magnitude first", {-4, 4}, true, vQNT_Index_Location_First, 4, 0},
        {"magnitude last", {-4, 4}, true, vQNT_Index_Location_Last, 4, 1},
        {"magnitude of a negative extreme", {1, -6, 2}, true, vQNT_Index_Location_Last, 6, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Sentinel outputs, so a search that wrote nothing shows up as value 0 and index −99.
        T value = 0;
        int index = -99;
        const auto n = static_cast<unsigned int> (c.values.size());
        if (c.magnitude)
            vQNT_maxMagIndex (c.values.data(), &value, &index, c.location, n);
        else
            vQNT_maxIndex (c.values.data(), &value, &index, c.location, n);
        EXPECT_EQ (value, c.value);
        EXPECT_EQ (index, c.index);
    }

    // vQNT_minIndex takes no location. With −1 at indices 1 and 3 it must report the first of
    // them.
    T value = 0;
    int index = -99;
    const std::vector<T> withTies{3, -1, 7, -1, 0};
    vQNT_minIndex (withTies.data(), &value, &index, 5);
    EXPECT_EQ (value, T (-1));
    EXPECT_EQ (index, 1);
}

TYPED_TEST (ExtremesFrontEnd, SingleValueSearches)
{
    using T = TypeParam;
    const std::vector<T> values{2, -9, 4.5, -1};
    T result = 0;
    vQNT_max (values.data(), &result, 4);
    EXPECT_EQ (result, T (4.5));
    vQNT_min (values.data(), &result, 4);
    EXPECT_EQ (result, T (-9));
    // vQNT_maxMag reports the magnitude, 9 from −9, never the signed element.
    vQNT_maxMag (values.data(), &result, 4);
    EXPECT_EQ (result, T (9));
}

TYPED_TEST (ExtremesFrontEnd, ElementwiseExtremesAndScalarBounds)
{
    using T = TypeParam;
    const std::vector<T> a{-3, 2, 0.5, -7}, b{2, -2, 1, 6};
    struct Case
    {
        const char* name;
        // std::function lets one table hold calls to different front-end routines. The lambdas
        // capture a and b by reference, so both must outlive cases.
        std::function<void (T*)> run;
        std::vector<double> expected;
    };
    // vsMax with s = 0.5 lifts −3 and −7 to 0.5, and 0.5 itself stays at 0.5.
    const std::vector<Case> cases{
        {"vMax", [&] (T* out) { vQNT_vMax (a.data(), b.data(), out, 4); }, {2, 2, 1, 6}},
        {"vMin", [&] (T* out) { vQNT_vMin (a.data(), b.data(), out, 4); }, {-3, -2, 0.5, -7}},
        {"vMaxMag", [&] (T* out) { vQNT_vMaxMag (a.data(), b.data(), out, 4); }, {3, 2, 1, 7}},
        {"vsMax keeps values at or above s",
         [&] (T* out) { vQNT_vsMax (a.data(), T (0.5), out, 4); },
         {0.5, 2, 0.5, 0.5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GuardedArray<T> out (4);
        c.run (out.data());
        for (unsigned int i = 0; i < 4; ++i)
            EXPECT_TRUE (matches (out[i], c.expected[i])) << i;
        EXPECT_TRUE (out.canariesIntact());
    }
}

TYPED_TEST (ExtremesFrontEnd, ScalarMinimumGivesTheScalarOnTiesAndNaN)
{
    using T = TypeParam;
    std::vector<T> values{-1, 0, 1, std::numeric_limits<T>::quiet_NaN()};
    // Source and destination are the same array here. The results fit x < s ? x : s, so the tie at
    // 0 and the NaN both yield s = 0, and 1 is clamped to 0.
    vQNT_vsMin (values.data(), T (0), values.data(), 4);
    const std::vector<double> expected{-1, 0, 0, 0};
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_TRUE (matches (values[i], expected[i])) << i;
}

TYPED_TEST (ExtremesFrontEnd, RunningMaxima)
{
    using T = TypeParam;
    struct Case
    {
        const char* name;
        std::vector<double> src;
        bool magnitude, backward;
        std::vector<double> expected;
    };
    // The runs fit a rule where the run starts at the first element visited and a later element
    // replaces it only when greater. So a leading NaN spreads, while a later NaN never replaces
    // the run. Magnitude runs use |x|.
    const std::vector<Case> cases{
        {"forward", {1, 3, 2, 5, 4}, false, false, {1, 3, 3, 5, 5}},
        {"backward", {1, 3, 2, 5, 4}, false, true, {5, 5, 5, 5, 4}},
        {"magnitudes forward", {-2, 1, -3}, true, false, {2, 2, 3}},
        {"magnitudes backward", {-2, 1, -3}, true, true, {3, 3, 3}},
        {"leading NaN spreads", {nan, 1}, false, false, {nan, nan}},
        {"later NaN is skipped", {1, nan, 0}, false, false, {1, 1, 1}},
        {"later NaN is skipped backward", {0, nan, 1}, false, true, {1, 1, 1}},
        {"one element", {-5}, true, true, {5}},
    };
    for (const auto& c : cases)
        for (bool inPlace : {false, true})
        {
            SCOPED_TRACE (std::string (c.name) + (inPlace ? " in place" : ""));
            const auto n = static_cast<unsigned int> (c.src.size());
            GuardedArray<T> src (n), dst (n);
            for (unsigned int i = 0; i < n; ++i)
                src[i] = static_cast<T> (c.src[i]);
            // In place, out aliases src, and dst stays untouched apart from its canaries.
            T* out = inPlace ? src.data() : dst.data();
            if (c.magnitude)
                vQNT_vRunningMaxMag (src.data(), out, n, c.backward);
            else
                vQNT_vRunningMax (src.data(), out, n, c.backward);
            for (unsigned int i = 0; i < n; ++i)
                EXPECT_TRUE (matches (out[i], c.expected[i])) << i;
            EXPECT_TRUE (src.canariesIntact() && dst.canariesIntact());
        }
}

TYPED_TEST (ExtremesFrontEnd, RunningSumsIgnoreTheFirstInputAndWorkInPlace)
{
    using T = TypeParam;
    for (bool inPlace : {false, true})
    {
        SCOPED_TRACE (inPlace ? "in place" : "two arrays");
        GuardedArray<T> values (4), out (4);
        const T input[]{5, 1, 2, 3};
        std::copy (input, input + 4, values.data());
        T* target = inPlace ? values.data() : out.data();
        // The results fit out[0] = 0 and out[i] = out[i − 1] + s·x[i]. With s = 2, {5, 1, 2, 3}
        // gives 0, 2, 6, 12, so x[0] = 5 never enters. In place, out[0] overwrites only that
        // unused input.
        vQNT_vRunningSum (values.data(), T (2), target, 4);
        const T expected[]{0, 2, 6, 12};
        for (unsigned int i = 0; i < 4; ++i)
            EXPECT_EQ (target[i], expected[i]) << i;
        EXPECT_TRUE (values.canariesIntact() && out.canariesIntact());
    }
}

TYPED_TEST (ExtremesFrontEnd, InclusiveRunningSumInPlaceStaysInsideShortArrays)
{
    using T = TypeParam;
    struct Case
    {
        std::vector<T> x, expected;
    };
    // vQNT_vrsumMod turns x into its inclusive running sum within the same array, so {1, 2, 3, 4}
    // becomes {1, 3, 6, 10}. Lengths 4 down to 0 check that no short array is touched past its
    // end.
    const std::vector<Case> cases{
        {{1, 2, 3, 4}, {1, 3, 6, 10}},
        {{0.5, -2}, {0.5, -1.5}},
        {{7}, {7}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        const auto n = static_cast<unsigned int> (c.x.size());
        SCOPED_TRACE ("count " + std::to_string (n));
        GuardedArray<T> x (n);
        std::copy (c.x.begin(), c.x.end(), x.data());
        vQNT_vrsumMod (x.data(), n);
        for (unsigned int i = 0; i < n; ++i)
            EXPECT_EQ (x[i], c.expected[i]) << i;
        EXPECT_TRUE (x.canariesIntact());
    }
}

TYPED_TEST (ExtremesFrontEnd, SlidingWindowSum)
{
    using T = TypeParam;
    const std::vector<T> values{1, 2, 3, 4, 5};
    GuardedArray<T> out (3);
    // With both counts 3, out[k] = values[k] + values[k + 1] + values[k + 2], reading five inputs:
    // 1 + 2 + 3 = 6, then 9 and 12.
    vQNT_vSlideWinSum (values.data(), out.data(), 3, 3);
    EXPECT_EQ (out[0], T (6));
    EXPECT_EQ (out[1], T (9));
    EXPECT_EQ (out[2], T (12));
    EXPECT_TRUE (out.canariesIntact());
}

TYPED_TEST (ExtremesFrontEnd, EmptyArraysWriteNothing)
{
    using T = TypeParam;
    // Every routine gets a count of 0 with zero-length guarded arrays, and vQNT_vRunningMax is
    // called in both directions; none may touch a canary.
    GuardedArray<T> src (0), dst (0);
    vQNT_vRunningMax (src.data(), dst.data(), 0, false);
    vQNT_vRunningMax (src.data(), dst.data(), 0, true);
    vQNT_vRunningMaxMag (src.data(), dst.data(), 0, true);
    vQNT_vRunningSum (src.data(), T (1), dst.data(), 0);
    vQNT_vSlideWinSum (src.data(), dst.data(), 0, 1);
    vQNT_vsMin (src.data(), T (0), dst.data(), 0);
    vQNT_vMax (src.data(), src.data(), dst.data(), 0);
    EXPECT_TRUE (src.canariesIntact() && dst.canariesIntact());
}
} // namespace
