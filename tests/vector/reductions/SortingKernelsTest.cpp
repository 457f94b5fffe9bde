// Index sorting: the kernel on every implementation and its front end.

#include "vector/VectorTestSupport.h"

#include "vector/frontend/generators/vQNT_Windows.h"

#include <numeric>

namespace
{
using namespace corvane_test;

template <typename T> class Sorting : public ::testing::Test
{
};

using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (Sorting, ElementTypes);

TYPED_TEST (Sorting, OrdersIndicesByTheirValuesWhateverTheyHeld)
{
    using T = TypeParam;
    struct Case
    {
        const char* name;
        std::vector<T> values;
        vQNT_vSortIndex_Type type;
        std::vector<int> expected;
    };
    // vSortIndex writes the positions of values in sorted order. {3, 1, 2} ascending gives 1, 2,
    // 0, since values[1] = 1 is smallest, and −inf comes before −1.
    const std::vector<Case> cases{
        {"ascending", {3, 1, 2}, vQNT_vSortIndex_Ascending, {1, 2, 0}},
        {"descending", {3, 1, 2}, vQNT_vSortIndex_Descending, {0, 2, 1}},
        {"any other type is descending", {3, 1, 2}, static_cast<vQNT_vSortIndex_Type> (7), {0, 2, 1}},
        {"negative values and infinities",
         {-1, -std::numeric_limits<T>::infinity(), 4, -0.5},
         vQNT_vSortIndex_Ascending,
         {1, 0, 3, 2}},
        {"one element", {9}, vQNT_vSortIndex_Descending, {0}},
    };
    // Already in order, so the result is the fill itself: 17 and 100 are no multiples of 16, the
    // AVX-512 class's fill width.
    auto allCases = cases;
    // Adds two long cases already in order: 0 to 16 ascending and 100 down to 1 descending. Each
    // must yield the indices 0, 1, 2, … unchanged.
    for (unsigned int n : {17u, 100u})
    {
        Case c{n == 17 ? "17 ascending values" : "100 descending values", std::vector<T> (n),
               n == 17 ? vQNT_vSortIndex_Ascending : vQNT_vSortIndex_Descending, std::vector<int> (n)};
        for (unsigned int i = 0; i < n; ++i)
        {
            c.values[i] = static_cast<T> (n == 17 ? i : n - i);
            c.expected[i] = static_cast<int> (i);
        }
        allCases.push_back (c);
    }
    for (const auto& impl : runnableImplementations())
    {
        HeldImplementation held (impl);
        for (const auto& c : allCases)
        {
            SCOPED_TRACE (impl.name + " " + c.name);
            const auto n = static_cast<unsigned int> (c.values.size());
            GuardedArray<int> index (n);
            // Prefilling with −1000 checks that the result does not depend on what index held
            // before.
            for (unsigned int i = 0; i < n; ++i)
                index[i] = -1000;
            vQNT_vSortIndex (c.values.data(), index.data(), n, c.type);
            for (unsigned int i = 0; i < n; ++i)
                EXPECT_EQ (index[i], c.expected[i]) << i;
            EXPECT_TRUE (index.canariesIntact());
        }
    }
}

// Equal values may come out in either order, but every index appears once and the values are in
// order; both implementations give the same order.
TYPED_TEST (Sorting, LongArraysWithTiesAreOrderedPermutations)
{
    using T = TypeParam;
    // A fixed seed. Quarters from −5 to 5 give only 41 distinct values among 1000 elements, so
    // ties are frequent, and each quarter is exact in float and double.
    std::mt19937 rng (7);
    std::uniform_int_distribution<int> draw (-20, 20);
    const unsigned int n = 1000;
    std::vector<T> values (n);
    for (auto& v : values)
        v = static_cast<T> (draw (rng)) / 4;

    for (bool ascending : {true, false})
    {
        std::vector<std::vector<int>> results;
        for (const auto& impl : runnableImplementations())
        {
            SCOPED_TRACE (impl.name + (ascending ? " ascending" : " descending"));
            const auto simd = makeImplementation (impl);
            // Filled with 3, so an output built on the prior contents would fail the permutation
            // check.
            std::vector<int> index (n, 3);
            simd->vSortIndex (values.data(), index.data(), n, ascending);
            std::vector<int> sorted = index;
            // Sorting a copy and comparing it with 0 to n − 1 checks that each index appears
            // exactly once.
            std::sort (sorted.begin(), sorted.end());
            std::vector<int> identity (n);
            std::iota (identity.begin(), identity.end(), 0);
            EXPECT_EQ (sorted, identity);
            for (unsigned int i = 1; i < n; ++i)
            {
                const T before = values[static_cast<std::size_t> (index[i - 1])];
                const T after = values[static_cast<std::size_t> (index[i])];
                ASSERT_TRUE (ascending ? before <= after : before >= after) << i;
            }
            results.push_back (index);
        }
        // Every implementation must give the same order as the first one, ties included.
        for (const auto& r : results)
            EXPECT_EQ (r, results.front());
    }
}

TYPED_TEST (Sorting, EmptyIndexIsLeftAlone)
{
    using T = TypeParam;
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        GuardedArray<int> index (0);
        // One value exists, but with a count of 0 the empty index and its canaries must stay
        // untouched.
        const T values[]{1};
        simd->vSortIndex (values, index.data(), 0, true);
        EXPECT_TRUE (index.canariesIntact());
    }
}
} // namespace
