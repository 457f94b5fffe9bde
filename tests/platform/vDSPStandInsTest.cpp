// The two-input vDSP stand-ins against what the vector front end relies on: which array each
// operand comes from (vDSP_vdiv takes the divisor first, vDSP_vintb blends from its first array
// towards its second), and that every array walks with its own stride, including negative and
// unequal ones, in place where the front end writes over an input.

#include "platform/accelerate/vDSPArithmetic.h"
#include "platform/accelerate/vDSPComplex.h"
#include "platform/accelerate/vDSPExtremes.h"
#include "platform/accelerate/vDSPInterpolation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/** Each routine called the way the front end calls it, in the front end's operand names: the
    result is out[i] = f (a[i], b[i]) with a and b as the front end's first and second array.
*/
template <typename T> struct Api;

template <> struct Api<float>
{
    using T = float;
    using S = vDSP_Stride;
    using N = vDSP_Length;
    static void add (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vadd (a, sa, b, sb, o, so, n); }
    static void div (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vdiv (b, sb, a, sa, o, so, n); }
    static void addsMulHalf (const T* a, S sa, const T* b, S sb, T* o, S so, N n)
    {
        const T s = 0.5f;
        vDSP_vasm (a, sa, b, sb, &s, o, so, n);
    }
    static void mulMinusFirst (const T* a, S sa, const T* b, S sb, T* o, S so, N n)
    {
        vDSP_vmsb (a, sa, b, sb, a, sa, o, so, n);
    }
    static void max (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vmax (a, sa, b, sb, o, so, n); }
    static void min (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vmin (a, sa, b, sb, o, so, n); }
    static void maxMag (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vmaxmg (a, sa, b, sb, o, so, n); }
    static void dist (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vdist (a, sa, b, sb, o, so, n); }
    static void crossfadeQuarter (const T* a, S sa, const T* b, S sb, T* o, S so, N n)
    {
        const T s = 0.25f;
        vDSP_vintb (b, sb, a, sa, &s, o, so, n);
    }
    static void complexMul (const vDSPSplitComplex* a, S sa, const vDSPSplitComplex* b, S sb, const vDSPSplitComplex* c,
                            S sc, N n)
    {
        vDSP_zvmul (a, sa, b, sb, c, sc, n, 1);
    }
};

template <> struct Api<double>
{
    using T = double;
    using S = vDSP_Stride;
    using N = vDSP_Length;
    static void add (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vaddD (a, sa, b, sb, o, so, n); }
    static void div (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vdivD (b, sb, a, sa, o, so, n); }
    static void addsMulHalf (const T* a, S sa, const T* b, S sb, T* o, S so, N n)
    {
        const T s = 0.5;
        vDSP_vasmD (a, sa, b, sb, &s, o, so, n);
    }
    static void mulMinusFirst (const T* a, S sa, const T* b, S sb, T* o, S so, N n)
    {
        vDSP_vmsbD (a, sa, b, sb, a, sa, o, so, n);
    }
    static void max (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vmaxD (a, sa, b, sb, o, so, n); }
    static void min (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vminD (a, sa, b, sb, o, so, n); }
    static void maxMag (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vmaxmgD (a, sa, b, sb, o, so, n); }
    static void dist (const T* a, S sa, const T* b, S sb, T* o, S so, N n) { vDSP_vdistD (a, sa, b, sb, o, so, n); }
    static void crossfadeQuarter (const T* a, S sa, const T* b, S sb, T* o, S so, N n)
    {
        const T s = 0.25;
        vDSP_vintbD (b, sb, a, sa, &s, o, so, n);
    }
    static void complexMul (const vDSPSplitComplexD* a, S sa, const vDSPSplitComplexD* b, S sb,
                            const vDSPSplitComplexD* c, S sc, N n)
    {
        vDSP_zvmulD (a, sa, b, sb, c, sc, n, 1);
    }
};

template <> struct Api<int>
{
    using S = vDSP_Stride;
    using N = vDSP_Length;
    static void add (const int* a, S sa, const int* b, S sb, int* o, S so, N n) { vDSP_vaddi (a, sa, b, sb, o, so, n); }
};

template <typename T>
using TwoInputCall = void (*) (const T*, vDSP_Stride, const T*, vDSP_Stride, T*, vDSP_Stride, vDSP_Length);

/** One operand pair and the result the front end relies on; every value is exact in float. */
struct Triple
{
    double a, b, out;
};

template <typename T> struct RoutineCase
{
    const char* name;
    TwoInputCall<T> call;
    std::vector<Triple> values; // chosen so that swapped operands give another result
};

/** The routines that run on float and double, exact results (each is one rounding or none). */
template <typename T> std::vector<RoutineCase<T>> floatingRoutines()
{
    return {
        {"add: a + b", Api<T>::add, {{1.5, 2.25, 3.75}, {-4, 0.5, -3.5}, {0, -0.0, 0}}},
        {"div, divisor first: a / b", Api<T>::div, {{6, 3, 2}, {1, 4, 0.25}, {-9, 0.5, -18}}},
        {"add then scale: (a + b) * 0.5", Api<T>::addsMulHalf, {{3, 5, 4}, {-1, 0.5, -0.25}, {7, -8, -0.5}}},
        {"multiply, less the first: a * b - a", Api<T>::mulMinusFirst, {{3, 5, 12}, {2, 0.5, -1}, {-4, 3, -8}}},
        {"larger", Api<T>::max, {{1, 2, 2}, {-3, -5, -3}, {7, 6.5, 7}}},
        {"smaller", Api<T>::min, {{1, 2, 1}, {-3, -5, -5}, {7, 6.5, 6.5}}},
        {"larger magnitude", Api<T>::maxMag, {{-3, 2, 3}, {1, -4, 4}, {-0.5, 0.25, 0.5}}},
        {"distance: sqrt (a^2 + b^2)", Api<T>::dist, {{3, 4, 5}, {-5, 12, 13}, {0, -2, 2}}},
        {"crossfade: b + 0.25 * (a - b)", Api<T>::crossfadeQuarter, {{8, 0, 2}, {0, 8, 6}, {-4, 4, 2}}},
    };
}

enum class Alias
{
    none,
    outIsA,
    outIsB
};

/** Where each array's elements lie; an output aliasing an input shares that input's stride. */
struct Layout
{
    const char* name;
    vDSP_Stride sa, sb, so;
    Alias alias;
};

const Layout layouts[] = {
    {"unit strides", 1, 1, 1, Alias::none},
    {"first input every second", 2, 1, 1, Alias::none},
    {"second input every third", 1, 3, 1, Alias::none},
    {"output every second", 1, 1, 2, Alias::none},
    {"all different", 3, 2, 4, Alias::none},
    {"first input backwards", -1, 1, 1, Alias::none},
    {"second input and output backwards", 2, -2, -1, Alias::none},
    {"in place over the first input", 1, 1, 1, Alias::outIsA},
    {"in place over the second input", 1, 1, 1, Alias::outIsB},
    {"in place over the first input, every second", 2, 3, 2, Alias::outIsA},
    {"in place over the second input, backwards", 1, -2, -2, Alias::outIsB},
};

constexpr vDSP_Length elementCount = 7;

/** Bitwise equality, so the sign of a zero counts. */
template <typename T> bool sameBits (T x, T y) { return std::memcmp (&x, &y, sizeof (T)) == 0; }

/** count elements at a stride inside a buffer of canaries; element 0 lies at the top end for a
    negative stride, as the routines walk it.
*/
template <typename T> class StridedArray
{
public:
    StridedArray (vDSP_Length countToHold, vDSP_Stride strideToUse)
        : count (countToHold), stride (strideToUse),
          storage (2 * guard + (countToHold - 1) * static_cast<vDSP_Length> (std::labs (strideToUse)) + 1, canary())
    {
    }

    T* first() { return storage.data() + guard + (stride < 0 ? (count - 1) * static_cast<vDSP_Length> (-stride) : 0); }
    T& operator[] (vDSP_Length i) { return first()[static_cast<long> (i) * stride]; }

    /** True when every slot that is not one of the elements still holds the canary. */
    bool gapsUntouched()
    {
        std::vector<bool> isElement (storage.size(), false);
        for (vDSP_Length i = 0; i < count; ++i)
            isElement[static_cast<size_t> (&(*this)[i] - storage.data())] = true;
        for (size_t k = 0; k < storage.size(); ++k)
            if (!isElement[k] && !sameBits (storage[k], canary()))
                return false;
        return true;
    }

private:
    static constexpr vDSP_Length guard = 4;
    static T canary() { return T (-777); }

    vDSP_Length count;
    vDSP_Stride stride;
    std::vector<T> storage;
};

template <typename T> void checkRoutine (const RoutineCase<T>& routine, const Layout& layout)
{
    StridedArray<T> a (elementCount, layout.sa), b (elementCount, layout.sb), out (elementCount, layout.so);
    std::vector<T> expected (elementCount);
    for (vDSP_Length i = 0; i < elementCount; ++i)
    {
        const auto& v = routine.values[i % routine.values.size()];
        a[i] = static_cast<T> (v.a);
        b[i] = static_cast<T> (v.b);
        expected[i] = static_cast<T> (v.out);
    }

    T* destination = layout.alias == Alias::outIsA   ? a.first()
                     : layout.alias == Alias::outIsB ? b.first()
                                                     : out.first();
    routine.call (a.first(), layout.sa, b.first(), layout.sb, destination, layout.so, elementCount);

    StridedArray<T>& written = layout.alias == Alias::outIsA ? a : layout.alias == Alias::outIsB ? b : out;
    for (vDSP_Length i = 0; i < elementCount; ++i)
        EXPECT_TRUE (sameBits (written[i], expected[i]))
            << "element " << i << ": " << written[i] << ", expected " << expected[i];

    // Inputs that are not the output keep their values; nothing between or around the elements moves.
    for (vDSP_Length i = 0; i < elementCount; ++i)
    {
        const auto& v = routine.values[i % routine.values.size()];
        if (layout.alias != Alias::outIsA)
        {
            EXPECT_EQ (a[i], static_cast<T> (v.a)) << "first input, element " << i;
        }
        if (layout.alias != Alias::outIsB)
        {
            EXPECT_EQ (b[i], static_cast<T> (v.b)) << "second input, element " << i;
        }
    }
    EXPECT_TRUE (a.gapsUntouched());
    EXPECT_TRUE (b.gapsUntouched());
    EXPECT_TRUE (out.gapsUntouched());
}

template <typename T> void checkEveryRoutineAndLayout (const std::vector<RoutineCase<T>>& routines)
{
    for (const auto& routine : routines)
        for (const auto& layout : layouts)
        {
            SCOPED_TRACE (std::string (routine.name) + ", " + layout.name);
            checkRoutine (routine, layout);
        }
}

TEST (vDSPStandIns, TwoInputRoutinesTakeEachOperandFromItsOwnArrayAndStride)
{
    {
        SCOPED_TRACE ("float");
        checkEveryRoutineAndLayout (floatingRoutines<float>());
    }
    {
        SCOPED_TRACE ("double");
        checkEveryRoutineAndLayout (floatingRoutines<double>());
    }
    {
        SCOPED_TRACE ("int");
        checkEveryRoutineAndLayout<int> (
            {{"integer add: a + b", Api<int>::add, {{7, -3, 4}, {-10, 2, -8}, {0, 5, 5}}}});
    }
}

TEST (vDSPStandIns, NoElementsWriteNothing)
{
    for (const auto& routine : floatingRoutines<float>())
    {
        SCOPED_TRACE (routine.name);
        StridedArray<float> a (1, 1), b (1, 1), out (1, 1);
        a[0] = 1.0f;
        b[0] = 2.0f;
        out[0] = 99.0f;
        routine.call (a.first(), 1, b.first(), 1, out.first(), 1, 0);
        EXPECT_EQ (out[0], 99.0f);
        EXPECT_EQ (a[0], 1.0f);
        EXPECT_EQ (b[0], 2.0f);
    }
}

/** Split-complex operands (re, im) and the product the front end relies on: the plain a * b. */
struct ComplexLayout
{
    const char* name;
    vDSP_Stride sa, sb, sc;
    Alias alias;
};

const ComplexLayout complexLayouts[] = {
    {"unit strides", 1, 1, 1, Alias::none},
    {"first every second, output every third", 2, 1, 3, Alias::none},
    {"second backwards", 1, -1, 1, Alias::none},
    {"in place over the first", 1, 1, 1, Alias::outIsA},
    {"in place over the second, every second", 1, 2, 2, Alias::outIsB},
};

template <typename T, typename Split> void checkComplexProduct()
{
    // (1 + 2i)(3 + 4i) = -5 + 10i; the conjugate of either factor would give 11 + 2i or 11 - 2i.
    const T aRe[] = {1, -2, 0.5}, aIm[] = {2, 0, -1}, bRe[] = {3, 4, 2}, bIm[] = {4, -1, 6};
    const T outRe[] = {-5, -8, 7}, outIm[] = {10, 2, 1};
    constexpr vDSP_Length n = 3;

    for (const auto& layout : complexLayouts)
    {
        SCOPED_TRACE (layout.name);
        StridedArray<T> ar (n, layout.sa), ai (n, layout.sa), br (n, layout.sb), bi (n, layout.sb), cr (n, layout.sc),
            ci (n, layout.sc);
        for (vDSP_Length i = 0; i < n; ++i)
        {
            ar[i] = aRe[i];
            ai[i] = aIm[i];
            br[i] = bRe[i];
            bi[i] = bIm[i];
        }
        const Split a{ar.first(), ai.first()}, b{br.first(), bi.first()};
        const Split c = layout.alias == Alias::outIsA   ? a
                        : layout.alias == Alias::outIsB ? b
                                                        : Split{cr.first(), ci.first()};
        Api<T>::complexMul (&a, layout.sa, &b, layout.sb, &c, layout.sc, n);

        StridedArray<T>& re = layout.alias == Alias::outIsA ? ar : layout.alias == Alias::outIsB ? br : cr;
        StridedArray<T>& im = layout.alias == Alias::outIsA ? ai : layout.alias == Alias::outIsB ? bi : ci;
        for (vDSP_Length i = 0; i < n; ++i)
        {
            EXPECT_EQ (re[i], outRe[i]) << "real part, element " << i;
            EXPECT_EQ (im[i], outIm[i]) << "imaginary part, element " << i;
        }
        for (auto* array : {&ar, &ai, &br, &bi, &cr, &ci})
            EXPECT_TRUE (array->gapsUntouched());
    }
}

TEST (vDSPStandIns, ComplexProductIsThePlainProductOfTheFirstAndSecond)
{
    checkComplexProduct<float, vDSPSplitComplex>();
    checkComplexProduct<double, vDSPSplitComplexD>();
}
} // namespace
