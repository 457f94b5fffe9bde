/*
 * Tests the copy-family kernels (fill, clear and swap) on each runnable implementation over
 * several counts and offsets, checking bit patterns and the guards around each array. It then
 * checks the front end's fill and swap once per implementation after vQNT_vSSETestInit. The plain
 * front-end tests need no init and cover integer fills, block copies, float-to-integer conversions
 * with truncation, rounding and saturation, conversions between types, strided copies, overlapping
 * moves and plain and strided clears.
 */
#include "vector/VectorTestSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/elementwise/vQNT_Copy.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace corvane_test;

namespace
{
// Builds a float or double from a raw bit pattern, taking only the low 32 bits when T is four
// bytes. memcpy keeps the bits exact where a cast would convert the value.
template <typename T> T fromBits (std::uint64_t bits)
{
    T value;
    if constexpr (sizeof (T) == 4)
    {
        const auto b = static_cast<std::uint32_t> (bits);
        std::memcpy (&value, &b, sizeof (value));
    }
    else
    {
        std::memcpy (&value, &bits, sizeof (value));
    }
    return value;
}

// Fill values whose bits must survive: a negative zero and a NaN with a payload.
template <typename T> std::vector<T> fillValues()
{
    // Besides the negative zero and payload NaN, 1.25 is an ordinary value and denorm_min is the
    // smallest subnormal, which a fill must also store without change.
    return {T (1.25), -T (0), sizeof (T) == 4 ? fromBits<T> (0x7fc12345u) : fromBits<T> (0x7ff8000012345678ull),
            std::numeric_limits<T>::denorm_min()};
}

template <typename T> void checkFill()
{
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        const unsigned int lanes = lanesOf<T> (impl);
        for (const T value : fillValues<T>())
            for (const unsigned int count : interestingCounts (lanes, lanes))
                for (const unsigned int offset : {0u, 1u, static_cast<unsigned int> (16 / sizeof (T))})
                {
                    SCOPED_TRACE (testing::Message()
                                  << impl.name << ": value " << value << ", count " << count << ", offset " << offset);
                    GuardedArray<T> dst (count, offset);
                    // Prefilling with 7, which differs from every fill value, makes any element
                    // the kernel skips show up in the check.
                    std::fill (dst.data(), dst.data() + count, T (7));
                    simd->vFill (dst.data(), value, count);
                    for (unsigned int i = 0; i < count; ++i)
                        ASSERT_TRUE (sameBits (dst[i], value)) << i;
                    EXPECT_TRUE (dst.canariesIntact());
                }
    }
}

TEST (CopyKernels, FloatFillKeepsTheValuesBits) { checkFill<float>(); }
TEST (CopyKernels, DoubleFillKeepsTheValuesBits) { checkFill<double>(); }

template <typename T> void checkClear()
{
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        const unsigned int lanes = lanesOf<T> (impl);
        for (const unsigned int count : interestingCounts (lanes, lanes))
            for (const unsigned int offset : {0u, 1u})
            {
                SCOPED_TRACE (testing::Message() << impl.name << ": count " << count << ", offset " << offset);
                GuardedArray<T> dst (count, offset);
                // Prefilling with -0 means a clear that leaves or copies the sign bit fails the
                // bit comparison against +0.
                std::fill (dst.data(), dst.data() + count, -T (0));
                simd->vClr (dst.data(), count);
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_TRUE (sameBits (dst[i], T (0))) << i;
                EXPECT_TRUE (dst.canariesIntact());
            }
    }
}

TEST (CopyKernels, FloatClearWritesPositiveZeros) { checkClear<float>(); }
TEST (CopyKernels, DoubleClearWritesPositiveZeros) { checkClear<double>(); }

template <typename T> void checkSwap()
{
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const unsigned int count : interestingCounts (lanesOf<T> (impl), lanesOf<T> (impl)))
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": count " << count);
            // b starts one element off, so the two arrays differ in alignment. Values i and -i-1
            // never coincide, so a skipped or half-done exchange shows.
            GuardedArray<T> a (count), b (count, 1);
            for (unsigned int i = 0; i < count; ++i)
            {
                a[i] = T (i);
                b[i] = -T (i) - 1;
            }
            simd->vSwap (a.data(), b.data(), count);
            for (unsigned int i = 0; i < count; ++i)
            {
                ASSERT_EQ (a[i], -T (i) - 1) << i;
                ASSERT_EQ (b[i], T (i)) << i;
            }
            EXPECT_TRUE (a.canariesIntact() && b.canariesIntact());
        }

        SCOPED_TRACE (impl.name);
        // The same array with itself: nothing changes.
        T same[] = {1, 2, 3};
        simd->vSwap (same, same, 3);
        EXPECT_EQ (same[0], 1);
        EXPECT_EQ (same[1], 2);
        EXPECT_EQ (same[2], 3);

        // Overlapping by one element: the element-by-element order carries the first element along.
        T overlap[] = {1, 2, 3, 4, 5};
        // Trace: exchanging slots 0 and 1 gives {2,1,3,4,5}, then slots 1 and 2 gives {2,3,1,4,5},
        // then slots 2 and 3 gives {2,3,4,1,5}. The last element is outside the count and stays 5.
        simd->vSwap (overlap, overlap + 1, 3);
        const T expected[] = {2, 3, 4, 1, 5};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (overlap[i], expected[i]) << i;
    }
}

TEST (CopyKernels, FloatSwapExchanges) { checkSwap<float>(); }
TEST (CopyKernels, DoubleSwapExchanges) { checkSwap<double>(); }

TEST (CopyKernels, SwapExampleAndZeroCount)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        float a[] = {1, 2};
        float b[] = {3, 4};
        simd->vSwap (a, b, 2);
        EXPECT_EQ (a[0], 3);
        EXPECT_EQ (a[1], 4);
        EXPECT_EQ (b[0], 1);
        EXPECT_EQ (b[1], 2);

        // A count of 0 reads and writes nothing, even through null pointers.
        simd->vSwap (static_cast<float*> (nullptr), static_cast<float*> (nullptr), 0);
        simd->vFill (static_cast<double*> (nullptr), 1.0, 0);
        simd->vClr (static_cast<double*> (nullptr), 0);
    }
}

class CopyFrontEnd : public FrontEndTest
{
};

TEST_F (CopyFrontEnd, FillAndSwapForward)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        // The fill and swap checks below run once per implementation, so the init call must
        // succeed for each before they mean anything.
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        // Thirteen elements with an offset of 1 give a length and start that are not whole
        // multiples of a vector.
        GuardedArray<float> f (13, 1);
        GuardedArray<double> d (13, 1);
        // Filling with -0.0f checks that the forwarded fill keeps the sign bit.
        vQNT_vFill (f.data(), -0.0f, 13);
        vQNT_vFill (d.data(), 2.5, 13);
        for (unsigned int i = 0; i < 13; ++i)
        {
            EXPECT_TRUE (sameBits (f[i], -0.0f)) << i;
            EXPECT_EQ (d[i], 2.5) << i;
        }
        EXPECT_TRUE (f.canariesIntact() && d.canariesIntact());

        double x[] = {1, 2, 3};
        double y[] = {4, 5, 6};
        vQNT_vSwap (x, y, 3);
        EXPECT_EQ (x[2], 6);
        EXPECT_EQ (y[0], 1);
        float fx[] = {1};
        float fy[] = {2};
        vQNT_vSwap (fx, fy, 1);
        EXPECT_EQ (fx[0], 2);
        EXPECT_EQ (fy[0], 1);
    }
}

TEST (CopyFrontEndPlain, FillsOfIntegerTypes)
{
    struct Case
    {
        const char* type;
        // Each case's lambda returns true only when exactly the first n elements hold the fill
        // value and the rest still hold 9.
        std::function<bool (unsigned int n)> fillAndCheck; // fills n of 6 elements; true when exactly those changed
    };
    const Case cases[] = {
        {"int",
         [] (unsigned int n)
         {
             int v[6] = {9, 9, 9, 9, 9, 9};
             vQNT_vFill (v, -7, n);
             return std::count (v, v + n, -7) == n && std::count (v + n, v + 6, 9) == 6 - n;
         }},
        {"unsigned int",
         [] (unsigned int n)
         {
             unsigned int v[6] = {9, 9, 9, 9, 9, 9};
             // 4000000000 lies above the signed int range, so the unsigned fill is tested with a
             // value that only fits unsigned.
             vQNT_vFill (v, 4000000000u, n);
             return std::count (v, v + n, 4000000000u) == n && std::count (v + n, v + 6, 9u) == 6 - n;
         }},
        {"short",
         [] (unsigned int n)
         {
             short v[6] = {9, 9, 9, 9, 9, 9};
             vQNT_vFill (v, static_cast<short> (-32768), n);
             return std::count (v, v + n, -32768) == n && std::count (v + n, v + 6, 9) == 6 - n;
         }},
        {"char",
         [] (unsigned int n)
         {
             char v[6] = {9, 9, 9, 9, 9, 9};
             vQNT_vFill (v, static_cast<char> (-1), n);
             return std::count (v, v + n, static_cast<char> (-1)) == n && std::count (v + n, v + 6, 9) == 6 - n;
         }},
    };
    for (const auto& c : cases)
        for (const unsigned int n : {0u, 1u, 5u})
        {
            SCOPED_TRACE (testing::Message() << c.type << ", n " << n);
            EXPECT_TRUE (c.fillAndCheck (n));
        }
}

TEST (CopyFrontEndPlain, BlockCopiesOfEveryType)
{
    const float f[] = {1.5f, -0.0f, 3};
    const double d[] = {1e300, -2, 0.1};
    const int i[] = {INT_MIN, 0, INT_MAX};
    const unsigned int u[] = {0, 1, UINT_MAX};
    const unsigned long ul[] = {0, 1ul << 40, ULONG_MAX};
    const short s[] = {-32768, 1, 32767};
    const char c[] = {'a', -1, 0};
    const bool b[] = {true, false, true};
    // Each destination has one extra slot holding 9, or true for bool, which the copies of three
    // must leave alone.
    float fo[4] = {9, 9, 9, 9};
    double dout[4] = {9, 9, 9, 9};
    int io[4] = {9, 9, 9, 9};
    unsigned int uo[4] = {9, 9, 9, 9};
    unsigned long ulo[4] = {9, 9, 9, 9};
    short so[4] = {9, 9, 9, 9};
    char co[4] = {9, 9, 9, 9};
    bool bo[4] = {false, true, false, true};
    vQNT_vCopy (f, fo, 3);
    vQNT_vCopy (d, dout, 3);
    vQNT_vCopy (i, io, 3);
    vQNT_vCopy (u, uo, 3);
    vQNT_vCopy (ul, ulo, 3);
    vQNT_vCopy (s, so, 3);
    vQNT_vCopy (c, co, 3);
    vQNT_vCopy (b, bo, 3);
    // memcmp compares bytes, so the -0.0f and the extreme integer values must be copied bit for
    // bit.
    EXPECT_EQ (std::memcmp (f, fo, sizeof (f)), 0);
    EXPECT_EQ (std::memcmp (d, dout, sizeof (d)), 0);
    EXPECT_EQ (std::memcmp (i, io, sizeof (i)), 0);
    EXPECT_EQ (std::memcmp (u, uo, sizeof (u)), 0);
    EXPECT_EQ (std::memcmp (ul, ulo, sizeof (ul)), 0);
    EXPECT_EQ (std::memcmp (s, so, sizeof (s)), 0);
    EXPECT_EQ (std::memcmp (c, co, sizeof (c)), 0);
    EXPECT_EQ (std::memcmp (b, bo, sizeof (b)), 0);
    EXPECT_EQ (fo[3], 9);
    EXPECT_EQ (dout[3], 9);
    EXPECT_EQ (io[3], 9);
    EXPECT_EQ (uo[3], 9u);
    EXPECT_EQ (ulo[3], 9ul);
    EXPECT_EQ (so[3], 9);
    EXPECT_EQ (co[3], 9);
    EXPECT_TRUE (bo[3]);

    // A count of 0 touches nothing, even through null pointers.
    vQNT_vCopy (static_cast<const float*> (nullptr), static_cast<float*> (nullptr), 0);
    vQNT_vMove (static_cast<const double*> (nullptr), static_cast<double*> (nullptr), 0);
    vQNT_vClr (static_cast<char*> (nullptr), 0);
    vQNT_vFill (static_cast<char*> (nullptr), 'x', 0);
}

TEST (CopyFrontEndPlain, ConversionsToIntegers)
{
    struct Case
    {
        double value;
        int truncated, rounded;
    };
    // Rounding sends halves away from zero: 0.5 gives 1 and -1.5 gives -2. Truncation drops the
    // fraction, so -2.7 gives -2.
    const Case cases[] = {
        {2.7, 2, 3},
        {-2.7, -2, -3},
        {1.9, 1, 2},
        {-0.4, 0, 0},
        {0.5, 0, 1},
        {-1.5, -1, -2},
        {32767.0, 32767, 32767},
        {-32768.0, -32768, -32768},
        {100.49, 100, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        const float f = static_cast<float> (c.value);
        int i = 99;
        short s = 99;
        // The same row runs through double and float sources into int and short, so each
        // conversion path meets both modes.
        vQNT_vCopy (&c.value, &i, 1, vQNT_RoundingMode_TowardZero);
        EXPECT_EQ (i, c.truncated);
        vQNT_vCopy (&c.value, &i, 1, vQNT_RoundingMode_Nearest);
        EXPECT_EQ (i, c.rounded);
        vQNT_vCopy (&f, &i, 1, vQNT_RoundingMode_TowardZero);
        EXPECT_EQ (i, c.truncated);
        // Any mode other than 0 rounds.
        vQNT_vCopy (&f, &i, 1, static_cast<vQNT_RoundingMode> (7));
        EXPECT_EQ (i, c.rounded);
        vQNT_vCopy (&c.value, &s, 1, vQNT_RoundingMode_TowardZero);
        EXPECT_EQ (s, c.truncated);
        vQNT_vCopy (&c.value, &s, 1, vQNT_RoundingMode_Nearest);
        EXPECT_EQ (s, c.rounded);
        vQNT_vCopy (&f, &s, 1, vQNT_RoundingMode_TowardZero);
        EXPECT_EQ (s, c.truncated);
        vQNT_vCopy (&f, &s, 1, vQNT_RoundingMode_Nearest);
        EXPECT_EQ (s, c.rounded);
    }

    // Out of range or NaN: the nearest limit, or 0, never undefined behaviour.
    const double wild[] = {1e12, -1e12, std::numeric_limits<double>::quiet_NaN(), 40000.0};
    int ints[4];
    short shorts[4];
    vQNT_vCopy (wild, ints, 4, vQNT_RoundingMode_TowardZero);
    vQNT_vCopy (wild, shorts, 4, vQNT_RoundingMode_Nearest);
    EXPECT_EQ (ints[0], INT_MAX);
    EXPECT_EQ (ints[1], INT_MIN);
    EXPECT_EQ (ints[2], 0);
    EXPECT_EQ (ints[3], 40000);
    EXPECT_EQ (shorts[0], SHRT_MAX);
    EXPECT_EQ (shorts[1], SHRT_MIN);
    EXPECT_EQ (shorts[2], 0);
    EXPECT_EQ (shorts[3], SHRT_MAX);
}

TEST (CopyFrontEndPlain, ConversionsBetweenFloatingTypes)
{
    const short s[] = {-32768, 32767, 0, -1};
    float f[4];
    double d[4];
    vQNT_vCopy (s, f, 4);
    vQNT_vCopy (s, d, 4);
    EXPECT_EQ (f[0], -32768.0f);
    EXPECT_EQ (f[1], 32767.0f);
    EXPECT_EQ (d[0], -32768.0);
    EXPECT_EQ (d[3], -1.0);

    // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216. A double holds it
    // exactly.
    const int i[] = {16777217, -3, INT_MAX};
    vQNT_vCopy (i, f, 3);
    vQNT_vCopy (i, d, 3);
    EXPECT_EQ (f[0], 16777216.0f) << "int to float rounds";
    EXPECT_EQ (f[1], -3.0f);
    EXPECT_EQ (d[0], 16777217.0) << "int to double is exact";
    EXPECT_EQ (d[2], 2147483647.0);

    // 1e300 is past the float range and becomes infinity, and -0.0 must keep its sign in both
    // directions.
    const double wide[] = {0.1, 1e300, -0.0};
    float narrow[3];
    vQNT_vCopy (wide, narrow, 3);
    EXPECT_EQ (narrow[0], 0.1f);
    EXPECT_EQ (narrow[1], std::numeric_limits<float>::infinity());
    EXPECT_TRUE (sameBits (narrow[2], -0.0f));
    double back[3];
    vQNT_vCopy (narrow, back, 3);
    EXPECT_EQ (back[0], static_cast<double> (0.1f));
    EXPECT_TRUE (sameBits (back[2], -0.0));
}

TEST (CopyFrontEndPlain, StridedCopiesAndConversions)
{
    struct Case
    {
        // ss and ds are the source and destination strides, and n is the number of elements
        // copied.
        unsigned int ss, ds, n;
        std::vector<double> expected; // destination of 6, starting as all -1
    };
    // The source is 1, 2, 3, ...
    const Case cases[] = {
        {2, 1, 3, {1, 3, 5, -1, -1, -1}},
        {1, 2, 3, {1, -1, 2, -1, 3, -1}},
        {3, 3, 2, {1, -1, -1, 4, -1, -1}},
        {1, 1, 0, {-1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "ss " << c.ss << ", ds " << c.ds << ", n " << c.n);
        std::vector<float> fs (9), fd (6, -1);
        std::vector<double> ds (9), dd (6, -1);
        std::vector<int> is (9), id (6, -1);
        std::vector<float> fromInt (6, -1);
        std::vector<double> fromIntD (6, -1);
        for (unsigned int k = 0; k < 9; ++k)
        {
            fs[k] = static_cast<float> (k + 1);
            ds[k] = k + 1;
            is[k] = static_cast<int> (k + 1);
        }
        vQNT_vCopy (fs.data(), c.ss, fd.data(), c.ds, c.n);
        vQNT_vCopy (ds.data(), c.ss, dd.data(), c.ds, c.n);
        // The int source runs through the int-stride overload into both float and double
        // destinations.
        vQNT_vCopy (is.data(), static_cast<int> (c.ss), fromInt.data(), static_cast<int> (c.ds), c.n);
        vQNT_vCopy (is.data(), static_cast<int> (c.ss), fromIntD.data(), static_cast<int> (c.ds), c.n);
        for (unsigned int k = 0; k < 6; ++k)
        {
            EXPECT_EQ (fd[k], static_cast<float> (c.expected[k])) << k;
            EXPECT_EQ (dd[k], c.expected[k]) << k;
            EXPECT_EQ (fromInt[k], static_cast<float> (c.expected[k])) << k;
            EXPECT_EQ (fromIntD[k], c.expected[k]) << k;
        }

        for (unsigned int k = 0; k < 9; ++k)
        {
            // Adding 0.75 makes each value truncate back to its index value: 1.75 gives 1. The
            // doubles become -(k+1) - 0.75, which truncate toward zero to -(k+1).
            fs[k] += 0.75f;
            ds[k] = -ds[k] - 0.75;
        }
        std::vector<int> fromFloat (6, -1), fromDouble (6, -1);
        vQNT_vCopy (fs.data(), static_cast<int> (c.ss), fromFloat.data(), static_cast<int> (c.ds), c.n);
        vQNT_vCopy (ds.data(), static_cast<int> (c.ss), fromDouble.data(), static_cast<int> (c.ds), c.n);
        for (unsigned int k = 0; k < 6; ++k)
        {
            EXPECT_EQ (fromFloat[k], static_cast<int> (c.expected[k])) << k << " (truncated)";
            // Untouched slots still hold -1, so a negative expected value means no write. Written
            // slots hold the negated index value, such as -1.75 truncating to -1.
            EXPECT_EQ (fromDouble[k], c.expected[k] < 0 ? -1 : -static_cast<int> (c.expected[k]))
                << k << " (truncated)";
        }
    }
}

TEST (CopyFrontEndPlain, MoveOverlapsInEitherDirection)
{
    double up[] = {1, 2, 3, 4, 5};
    // The destination overlaps the source one slot higher. A correct move copies as if through a
    // temporary, giving {1,1,2,3,4} rather than repeating the first element.
    vQNT_vMove (up, up + 1, 4);
    const double upExpected[] = {1, 1, 2, 3, 4};
    float down[] = {1, 2, 3, 4, 5};
    // The destination overlaps the source one slot lower, giving {2,3,4,5,5}, with the last slot
    // left as it was.
    vQNT_vMove (down + 1, down, 4);
    const float downExpected[] = {2, 3, 4, 5, 5};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (up[k], upExpected[k]) << k;
        EXPECT_EQ (down[k], downExpected[k]) << k;
    }
}

TEST (CopyFrontEndPlain, ClearsOfEveryType)
{
    // The float and double arrays start with -0.0 so the clear must write positive zero bits,
    // which sameBits checks below.
    float f[4] = {-0.0f, 1, 2, 9};
    double d[4] = {-0.0, 1, 2, 9};
    int i[4] = {1, 2, 3, 9};
    unsigned int u[4] = {1, 2, 3, 9};
    short s[4] = {1, 2, 3, 9};
    char c[4] = {1, 2, 3, 9};
    vQNT_vClr (f, 3);
    vQNT_vClr (d, 3);
    vQNT_vClr (i, 3);
    vQNT_vClr (u, 3);
    vQNT_vClr (s, 3);
    vQNT_vClr (c, 3);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_TRUE (sameBits (f[k], 0.0f)) << k;
        EXPECT_TRUE (sameBits (d[k], 0.0)) << k;
        EXPECT_EQ (i[k], 0);
        EXPECT_EQ (u[k], 0u);
        EXPECT_EQ (s[k], 0);
        EXPECT_EQ (c[k], 0);
    }
    EXPECT_EQ (f[3], 9);
    EXPECT_EQ (d[3], 9);
    EXPECT_EQ (i[3], 9);
    EXPECT_EQ (u[3], 9u);
    EXPECT_EQ (s[3], 9);
    EXPECT_EQ (c[3], 9);

    float fs[7] = {1, 1, 1, 1, 1, 1, 1};
    double ds[7] = {1, 1, 1, 1, 1, 1, 1};
    // The strided clears zero indices 0, 3 and 6 of fs and indices 0 and 2 of ds, leaving every
    // other element at 1.
    vQNT_vClr (fs, 3, 3);
    vQNT_vClr (ds, 2, 2);
    const float fsExpected[] = {0, 1, 1, 0, 1, 1, 0};
    const double dsExpected[] = {0, 1, 0, 1, 1, 1, 1};
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ (fs[k], fsExpected[k]) << k;
        EXPECT_EQ (ds[k], dsExpected[k]) << k;
    }
}
} // namespace
