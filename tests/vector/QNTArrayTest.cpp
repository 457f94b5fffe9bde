/*
 * Typed tests check QNTArray, a fixed-length array whose block comes from the held vector object,
 * over six element types. They cover construction with zeroing or a fill value, bounds-checked
 * at(), releasing and reallocating the block, deep copies and assignment, clear and fill, and the
 * ends. valueAt gives each index a distinct value, so a read can be matched to the write that made
 * it. The alignment tests install each runnable implementation with vQNT_vSSETestInit and check
 * every block, copies and assignments included, against that implementation's getAlignment(). They
 * also empty vQNT_simd and expect any non-empty allocation to throw a runtime_error.
 */
#include "VectorTestSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace corvane_test;

namespace
{
// Fixture for the typed suite; 3 + 2 * i stays small enough for char, e.g. i = 6 gives 15.
template <typename T> class QNTArrayTyped : public ::testing::Test
{
protected:
    /** A distinct, exactly representable value for element i. */
    static T valueAt (unsigned int i) { return static_cast<T> (3 + 2 * i); }
};

using ElementTypes = ::testing::Types<float, double, unsigned int, int, char, short>;
// Every TYPED_TEST below runs once for each of the six element types.
TYPED_TEST_SUITE (QNTArrayTyped, ElementTypes);

TYPED_TEST (QNTArrayTyped, CountZeroHoldsNothing)
{
    using T = TypeParam;
    // Five ways to reach length zero: default, count zero with either flag, count zero with a fill
    // value, and a copy of an empty array.
    const QNTArray<T> arrays[] = {QNTArray<T>(), QNTArray<T> (0u, true), QNTArray<T> (0u, false),
                                  QNTArray<T> (0u, T (5)), QNTArray<T> (QNTArray<T>())};
    for (const auto& a : arrays)
    {
        EXPECT_TRUE (a.empty());
        EXPECT_EQ (a.size(), 0u);
        // A null data() shows that no block is held at length zero.
        EXPECT_EQ (a.data(), nullptr);
        EXPECT_EQ (a.begin(), a.end());
        // Even index 0 must throw, because the size is zero.
        EXPECT_THROW (a.at (0), std::out_of_range);
    }
}

TYPED_TEST (QNTArrayTyped, ConstructorsInitialiseAsAsked)
{
    using T = TypeParam;
    // Counts from one to 100, so odd lengths and longer blocks are both covered.
    for (const unsigned int count : {1u, 3u, 17u, 100u})
    {
        SCOPED_TRACE (count);
        // A bool second argument selects zeroing; the T overload below fills with a value instead.
        const QNTArray<T> zeroed (count, true);
        ASSERT_EQ (zeroed.size(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_EQ (zeroed[i], T (0)) << i;

        const QNTArray<T> filled (count, T (42));
        ASSERT_EQ (filled.size(), count);
        for (const T v : filled)
            EXPECT_EQ (v, T (42));
        // The iterators must span exactly count elements.
        EXPECT_EQ (filled.end() - filled.begin(), static_cast<std::ptrdiff_t> (count));
    }
}

TYPED_TEST (QNTArrayTyped, AtChecksTheIndex)
{
    using T = TypeParam;
    // false asks for no zeroing, so every element is written before it is read.
    QNTArray<T> a (5u, false);
    for (unsigned int i = 0; i < 5; ++i)
        a[i] = this->valueAt (i);
    const auto& constant = a;

    struct Case
    {
        unsigned long index;
        bool throws;
    };
    // The cases are the last valid index, the first index past the end, and indices at and above
    // 2^32, which would become 0 and 1 if cut to 32 bits. at() must therefore compare the full
    // width of the index.
    const Case cases[] = {{0, false}, {4, false}, {5, true}, {1ul << 32, true}, {(1ul << 32) + 1, true}, {~0ul, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        if (c.throws)
        {
            try
            {
                (void)constant.at (c.index);
                // Reached only if at() returned instead of throwing.
                ADD_FAILURE() << "no exception";
            }
            catch (const std::out_of_range& e)
            {
                // The exception text is checked word for word.
                EXPECT_EQ (std::string (e.what()), "QNTArray::at() : index is out of range");
            }
            // The non-const at() must throw as well, so the assignment never runs.
            EXPECT_THROW (a.at (c.index) = T (1), std::out_of_range);
        }
        else
        {
            // Only indices 0 and 4 reach this branch, so the cast to unsigned int keeps the value.
            EXPECT_EQ (constant.at (c.index), this->valueAt (static_cast<unsigned int> (c.index)));
            a.at (c.index) = T (1);
            EXPECT_EQ (a[c.index], T (1));
        }
    }
    EXPECT_EQ (a.size(), 5u) << "a failed at() changes nothing";
}

// After releasing its block an array must not let at() reach the released memory.
TYPED_TEST (QNTArrayTyped, ReleasedStorageReportsSizeZero)
{
    using T = TypeParam;
    QNTArray<T> freed (8u, T (1));
    // freeArray must drop the size along with the block, so at() cannot reach the released memory.
    freed.freeArray();
    EXPECT_EQ (freed.size(), 0u);
    EXPECT_TRUE (freed.empty());
    EXPECT_EQ (freed.data(), nullptr);
    EXPECT_THROW (freed.at (0), std::out_of_range);

    QNTArray<T> reallocated (8u, T (1));
    // The test expects allocateArray(0) to return 1 and leave the array empty, and a nonzero count
    // to return 0 with size set to that count.
    EXPECT_EQ (reallocated.allocateArray (0), 1);
    EXPECT_EQ (reallocated.size(), 0u);
    EXPECT_EQ (reallocated.data(), nullptr);
    EXPECT_THROW (reallocated.at (0), std::out_of_range);

    EXPECT_EQ (reallocated.allocateArray (3), 0);
    EXPECT_EQ (reallocated.size(), 3u);
    EXPECT_NE (reallocated.data(), nullptr);
    EXPECT_NO_THROW (reallocated.at (2));
}

TYPED_TEST (QNTArrayTyped, CopiesAreDeep)
{
    using T = TypeParam;
    QNTArray<T> original (6u, false);
    for (unsigned int i = 0; i < 6; ++i)
        original[i] = this->valueAt (i);

    QNTArray<T> copy (original);
    ASSERT_EQ (copy.size(), 6u);
    // The copy owns a separate block; writing to it must leave the original unchanged.
    EXPECT_NE (copy.data(), original.data());
    copy[0] = T (99);
    EXPECT_EQ (original[0], this->valueAt (0));
    for (unsigned int i = 1; i < 6; ++i)
        EXPECT_EQ (copy[i], original[i]) << i;

    // A temporary is copied too: there are no moves.
    QNTArray<T> fromTemporary (QNTArray<T> (4u, T (7)));
    EXPECT_EQ (fromTemporary.size(), 4u);
    EXPECT_EQ (fromTemporary.back(), T (7));
}

TYPED_TEST (QNTArrayTyped, Assignment)
{
    using T = TypeParam;
    QNTArray<T> source (4u, false);
    for (unsigned int i = 0; i < 4; ++i)
        source[i] = this->valueAt (i);

    struct Case
    {
        const char* what;
        unsigned int targetSize;
    };
    // A four-element source is assigned to targets that are equal in size, larger, smaller and
    // empty.
    const Case cases[] = {
        {"equal sizes keep the block", 4}, {"larger target", 9}, {"smaller target", 2}, {"empty target", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QNTArray<T> target (c.targetSize, T (1));
        const T* before = target.data();
        target = source;
        ASSERT_EQ (target.size(), 4u);
        // The test requires the existing block to be reused only when the sizes match; for other
        // sizes the address is not checked.
        if (c.targetSize == 4)
        {
            EXPECT_EQ (target.data(), before);
        }
        EXPECT_NE (target.data(), source.data());
        for (unsigned int i = 0; i < 4; ++i)
            EXPECT_EQ (target[i], source[i]) << i;
    }

    QNTArray<T> target (3u, T (1));
    // Assigning an empty array must release the target's block.
    target = QNTArray<T>();
    EXPECT_TRUE (target.empty());
    EXPECT_EQ (target.data(), nullptr);

    QNTArray<T> self (3u, T (8));
    const T* block = self.data();
    auto& alias = self;
    // Self-assignment through an alias must keep both the block and its contents.
    self = alias;
    EXPECT_EQ (self.data(), block);
    EXPECT_EQ (self.size(), 3u);
    EXPECT_EQ (self.front(), T (8));
}

TYPED_TEST (QNTArrayTyped, ClearAndFillKeepTheBlock)
{
    using T = TypeParam;
    QNTArray<T> a (5u, T (3));
    const T* block = a.data();
    // clear zeroes the elements in place; the size and the block stay.
    a.clear();
    EXPECT_EQ (a.size(), 5u);
    EXPECT_EQ (a.data(), block);
    for (const T v : a)
        EXPECT_EQ (v, T (0));

    a.fill (T (11));
    EXPECT_EQ (a.data(), block);
    for (const T v : a)
        EXPECT_EQ (v, T (11));
    EXPECT_EQ (a.front(), T (11));
    EXPECT_EQ (a.back(), T (11));

    QNTArray<T> empty;
    // clear and fill on an empty array must do nothing, and front and back must not read memory.
    empty.clear();
    empty.fill (T (1));
    EXPECT_TRUE (empty.empty());
    EXPECT_EQ (empty.front(), T()) << "an empty array reads as the default value";
    EXPECT_EQ (empty.back(), T());
}

TYPED_TEST (QNTArrayTyped, FrontAndBackAreTheEnds)
{
    using T = TypeParam;
    QNTArray<T> a (7u, false);
    for (unsigned int i = 0; i < 7; ++i)
        a[i] = this->valueAt (i);
    EXPECT_EQ (a.front(), this->valueAt (0));
    EXPECT_EQ (a.back(), this->valueAt (6));
    // The implicit conversion to const T* must yield data().
    const T* pointer = a;
    EXPECT_EQ (pointer, a.data());
    // operator[] must also take a signed int index.
    int signedIndex = 2;
    EXPECT_EQ (a[signedIndex], this->valueAt (2));
}

TEST (QNTArray, CharAndShortReadBackSigned)
{
    // The test expects plain char to be signed, so 0xFF stored as char compares equal to -1.
    QNTArray<char> bytes (3u, static_cast<char> (0xFF));
    EXPECT_EQ (bytes.front(), -1);
    EXPECT_EQ (bytes.back(), -1);
    QNTArray<short> shorts (2u, static_cast<short> (-2));
    EXPECT_EQ (shorts.front(), -2);
}

TEST (QNTArray, FloatFillKeepsNegativeZero)
{
    QNTArray<float> f (9u, -0.0f);
    // sameBits compares bit patterns, because -0.0f == 0.0f would also pass for positive zero.
    for (const float v : f)
        EXPECT_TRUE (sameBits (v, -0.0f));
    QNTArray<double> d (9u, true);
    // fill must overwrite the zeroed block with negative zero, not leave positive zero behind.
    d.fill (-0.0);
    for (const double v : d)
        EXPECT_TRUE (sameBits (v, -0.0));
}

class QNTArrayAlignment : public FrontEndTest
{
};

TEST_F (QNTArrayAlignment, BlocksTakeTheRunningImplementationsAlignment)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        // The implementation is installed as the held object before any block is allocated, so
        // blocks take its alignment.
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        const auto alignment = static_cast<std::uintptr_t> (vQNT_simd->getAlignment());
        for (const unsigned int count : {1u, 3u, 5u, 33u})
        {
            QNTArray<float> f (count, false);
            QNTArray<double> d (count, 1.0);
            QNTArray<char> c (count, true);
            QNTArray<short> s (count, true);
            QNTArray<float> copy (f);
            QNTArray<double> assigned;
            assigned = d;
            // All six blocks must be multiples of the alignment; with an alignment of 32, address
            // % 32 must be 0.
            for (const void* p : {static_cast<const void*> (f.data()), static_cast<const void*> (d.data()),
                                  static_cast<const void*> (c.data()), static_cast<const void*> (s.data()),
                                  static_cast<const void*> (copy.data()), static_cast<const void*> (assigned.data())})
                EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % alignment, 0u) << "count " << count;
        }
    }
}

TEST_F (QNTArrayAlignment, EmptyHolderIsReportedInsteadOfCrashing)
{
    std::unique_ptr<QNTSIMD> held;
    // The swap empties vQNT_simd, and the second swap puts it back for later tests.
    held.swap (vQNT_simd);
    // A non-empty allocation with no held object must throw instead of crashing.
    EXPECT_THROW (QNTArray<float> (4u, false), std::runtime_error);
    QNTArray<int> empty (0u, false); // needs no block, so no vector object either
    EXPECT_TRUE (empty.empty());
    held.swap (vQNT_simd);
}
} // namespace
