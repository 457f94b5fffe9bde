/*
 * Checks the scalar-with-vector kernels (add, multiply, divide, and the multiply-add and
 * subtract-multiply combinations) on every runnable implementation, then the vQNT_ front ends.
 * Each kernel table entry pairs a QNTSIMD call with a two-rounding reference formula and, for
 * some, a std::fma one, and checkElementwise runs them over the counts around each kernel's
 * main-loop block. Single-value cases pin down division by zero, NaN from inf * 0 and operand
 * order, and the int forms must wrap in two's complement. Front-end tests call vQNT_vSSETestInit
 * for each implementation before calling the front ends.
 */
#include "vector/ElementwiseTestSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/elementwise/vQNT_ScalarVector.h"

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

using namespace corvane_test;

namespace
{
/** Vectors per pass of each kernel's main loop, for the counts around its block. */
struct BlockVectors
{
    // Float and double use different blocks; every other kernel in the tables uses a block of one
    // vector.
    unsigned int vsAdd, vsMul, vsMulAdd;
};

template <typename T> BlockVectors blockVectorsFor()
{
    return sizeof (T) == 4 ? BlockVectors{2, 4, 2} : BlockVectors{4, 4, 1};
}

template <typename T> void checkScalarKernels (T s, T t)
{
    SCOPED_TRACE (testing::Message() << "s " << s << ", t " << t);
    using One = std::array<const T*, 1>;
    using Two = std::array<const T*, 2>;
    const auto blocks = blockVectorsFor<T>();
    // Each entry holds the name, the vectors per main-loop pass, a flag, the QNTSIMD call and the
    // reference; a third lambda, where present, gives the same formula with a single fused
    // rounding.
    const std::vector<ElementwiseKernel<T, 1>> unary{
        {"vsAdd", blocks.vsAdd, true,
         [s] (const QNTSIMD& q, const One& in, T* out, unsigned int n) { q.vsAdd (in[0], s, out, n); },
         [s] (const std::array<T, 1>& x) { return x[0] + s; }},
        {"vsMul", blocks.vsMul, true,
         [s] (const QNTSIMD& q, const One& in, T* out, unsigned int n) { q.vsMul (in[0], s, out, n); },
         [s] (const std::array<T, 1>& x) { return x[0] * s; }},
        {"vsDiv", 1, true,
         [s] (const QNTSIMD& q, const One& in, T* out, unsigned int n) { q.vsDiv (in[0], s, out, n); },
         [s] (const std::array<T, 1>& x) { return x[0] / s; }},
        {"svDiv", 1, true,
         [s] (const QNTSIMD& q, const One& in, T* out, unsigned int n) { q.svDiv (s, in[0], out, n); },
         [s] (const std::array<T, 1>& x) { return s / x[0]; }},
        {"vsMulsAdd", 1, true,
         [s, t] (const QNTSIMD& q, const One& in, T* out, unsigned int n) { q.vsMulsAdd (in[0], s, t, out, n); },
         [s, t] (const std::array<T, 1>& x)
         {
             // The product is held in a named T so it rounds on its own before t is added.
             const T product = x[0] * s;
             return product + t;
         },
         [s, t] (const std::array<T, 1>& x) { return std::fma (x[0], s, t); }},
    };
    const std::vector<ElementwiseKernel<T, 2>> binary{
        {"vsMulAdd", blocks.vsMulAdd, true,
         [s] (const QNTSIMD& q, const Two& in, T* out, unsigned int n) { q.vsMulAdd (in[0], s, in[1], out, n); },
         [s] (const std::array<T, 2>& x)
         {
             const T product = x[0] * s;
             return product + x[1];
         },
         [s] (const std::array<T, 2>& x) { return std::fma (x[0], s, x[1]); }},
        {"vsMulsMulAdd", 1, true,
         [s, t] (const QNTSIMD& q, const Two& in, T* out, unsigned int n)
         { q.vsMulsMulAdd (in[0], s, in[1], t, out, n); },
         [s, t] (const std::array<T, 2>& x)
         {
             const T p = x[0] * s;
             const T r = x[1] * t;
             return p + r;
         },
         [s, t] (const std::array<T, 2>& x)
         {
             // Only the first product is fused: x[1] * t rounds first, then x[0] * s is fused onto
             // it.
             const T r = x[1] * t;
             return std::fma (x[0], s, r);
         }},
        {"vSubsMul", 1, true,
         [s] (const QNTSIMD& q, const Two& in, T* out, unsigned int n) { q.vSubsMul (in[0], in[1], s, out, n); },
         [s] (const std::array<T, 2>& x)
         {
             // vSubsMul has no fused form: the reference always rounds the difference, then the
             // product.
             const T difference = x[0] - x[1];
             return difference * s;
         }},
    };
    for (const auto& k : unary)
        checkElementwise (k);
    for (const auto& k : binary)
        checkElementwise (k);
}

template <typename T> void checkScalarKernelsForScalars()
{
    using Limits = std::numeric_limits<T>;
    // Ordinary scalars, and the ones where a shortcut would show: zero (no skipping the product),
    // a denormal divisor and an infinity.
    const std::pair<T, T> scalars[] = {
        {T (1.75), T (-0.3)},
        {T (-3), T (1e-3)},
        {T (0), T (0)},
        {-T (0), T (2)},
        {Limits::denorm_min(), T (1)},
        {Limits::infinity(), -Limits::infinity()},
        {T (0.1), T (0.7)},
    };
    for (const auto& [s, t] : scalars)
        checkScalarKernels (s, t);
}

TEST (ScalarVectorKernels, FloatMatchesRoundedFormulaOnEveryPath) { checkScalarKernelsForScalars<float>(); }
TEST (ScalarVectorKernels, DoubleMatchesRoundedFormulaOnEveryPath) { checkScalarKernelsForScalars<double>(); }

template <typename T> void checkSingleValues()
{
    using Limits = std::numeric_limits<T>;
    const T inf = Limits::infinity();
    const T nan = Limits::quiet_NaN();
    enum class Op
    {
        vsDiv,
        svDiv,
        vsMulsMulAdd,
        vSubsMul
    };
    struct Case
    {
        const char* what;
        Op op;
        T a, s, b, t;
        T expected; // exact
    };
    // a and b fill the two arrays while s and t are the scalars, so "2 / 0" for svDiv puts 2 in s
    // and 0 in a; swapped operands would give 4 / 6 instead of 1.5 and -8 instead of 8.
    const Case cases[] = {
        {"3 / 0", Op::vsDiv, 3, 0, 0, 0, inf},
        {"-3 / 0", Op::vsDiv, -3, 0, 0, 0, -inf},
        {"0 / 0", Op::vsDiv, 0, 0, 0, 0, nan},
        {"1 / 3 is a true division", Op::vsDiv, 1, 3, 0, 0, T (1) / T (3)},
        {"2 / 0", Op::svDiv, 0, 2, 0, 0, inf},
        {"2 / -0", Op::svDiv, -T (0), 2, 0, 0, -inf},
        {"0 / 0 (scalar first)", Op::svDiv, 0, 0, 0, 0, nan},
        {"6 / 4 keeps the order", Op::svDiv, 4, 6, 0, 0, T (1.5)},
        {"1 * 2 + inf * 0 is NaN", Op::vsMulsMulAdd, 1, 2, inf, 0, nan},
        {"3 * 2 + 5 * 0.5", Op::vsMulsMulAdd, 3, 2, 5, T (0.5), T (8.5)},
        {"(5 - 3) * 4 keeps the order", Op::vSubsMul, 5, 4, 3, 0, 8},
    };
    // 37 is odd, so any vector width above one leaves a tail after the whole vectors.
    constexpr unsigned int count = 37;
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": " << c.what);
            GuardedArray<T> a (count), b (count), out (count);
            std::fill (a.data(), a.data() + count, c.a);
            std::fill (b.data(), b.data() + count, c.b);
            switch (c.op)
            {
                case Op::vsDiv:
                    simd->vsDiv (a.data(), c.s, out.data(), count);
                    break;
                case Op::svDiv:
                    simd->svDiv (c.s, a.data(), out.data(), count);
                    break;
                case Op::vsMulsMulAdd:
                    simd->vsMulsMulAdd (a.data(), c.s, b.data(), c.t, out.data(), count);
                    break;
                case Op::vSubsMul:
                    simd->vSubsMul (a.data(), b.data(), c.s, out.data(), count);
                    break;
            }
            expectEveryElement (out.data(), count, c.expected);
        }
    }
}

TEST (ScalarVectorKernels, FloatSingleValues) { checkSingleValues<float>(); }
TEST (ScalarVectorKernels, DoubleSingleValues) { checkSingleValues<double>(); }

// The int forms wrap in two's complement: no saturation, in the vector loop or the tail.
TEST (ScalarVectorKernels, IntFormsWrap)
{
    struct Case
    {
        bool multiply;
        int a, s, expected;
    };
    // Expected values are constants worked modulo 2^32, not computed with C++ int arithmetic:
    // 123456789 * 1000 = 123456789000, less 28 * 2^32 leaves 3197704712, less 2^32 once more gives
    // -1097262584; 65536 * 65536 is exactly 2^32, so 0.
    const Case cases[] = {
        {false, 2147483647, 1, INT_MIN},      {false, INT_MIN, -1, 2147483647}, {false, -5, 3, -2},
        {true, 1073741824, 2, INT_MIN},       {true, 65536, 65536, 0},          {true, -7, 3, -21},
        {true, 123456789, 1000, -1097262584},
    };
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
            for (const unsigned int count : interestingCounts (4, 16))
                for (const unsigned int offset : {0u, 1u, 4u})
                {
                    SCOPED_TRACE (testing::Message()
                                  << impl.name << (c.multiply ? ": " : ": not ") << "multiply " << c.a << " by " << c.s
                                  << ", count " << count << ", offset " << offset);
                    GuardedArray<int> a (count, offset), out (count, offset);
                    std::fill (a.data(), a.data() + count, c.a);
                    if (c.multiply)
                        simd->vsMul (a.data(), c.s, out.data(), count);
                    else
                        simd->vsAdd (a.data(), c.s, out.data(), count);
                    // Every element must equal the expected value, so the number of matches must
                    // be count.
                    EXPECT_EQ (std::count (out.data(), out.data() + count, c.expected), count);
                    EXPECT_TRUE (out.canariesIntact());

                    // In place.
                    if (c.multiply)
                        simd->vsMul (a.data(), c.s, a.data(), count);
                    else
                        simd->vsAdd (a.data(), c.s, a.data(), count);
                    // The in-place call overwrote a, so a itself now holds the results.
                    EXPECT_EQ (std::count (a.data(), a.data() + count, c.expected), count);
                    EXPECT_TRUE (a.canariesIntact());
                }
    }
}

TEST (ScalarVectorKernels, IntFormsPerElement)
{
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        SCOPED_TRACE (impl.name);
        constexpr unsigned int count = 37;
        // The input and the two outputs sit at offsets 1, 0 and 2.
        GuardedArray<int> a (count, 1), sum (count), product (count, 2);
        for (unsigned int i = 0; i < count; ++i)
            a[i] = static_cast<int> (i * 3) - 50;
        simd->vsAdd (a.data(), 7, sum.data(), count);
        simd->vsMul (a.data(), -3, product.data(), count);
        for (unsigned int i = 0; i < count; ++i)
        {
            EXPECT_EQ (sum[i], a[i] + 7) << i;
            EXPECT_EQ (product[i], a[i] * -3) << i;
        }
    }
}

class ScalarVectorFrontEnd : public FrontEndTest
{
};

// Every front end, forwarding or through Accelerate, must give the kernel formula's bits, with
// separate arrays and with the output being an input.
template <typename T> void checkFrontEnds()
{
    const T s = T (0.3);
    const T t = T (-1.7);
    struct Case
    {
        const char* name;
        std::function<void (const T*, const T*, T*, unsigned int)> call;
        std::function<T (T, T)> expected;
        bool outMayBeB;
        std::function<T (T, T)> fusedExpected = nullptr; // the fused implementations', where they differ
    };
    // Cases without fusedExpected, vsMulsAdd among them, expect the two-rounding result from every
    // implementation.
    const Case cases[] = {
        {"vsAdd", [s] (const T* a, const T*, T* o, unsigned int n) { vQNT_vsAdd (a, s, o, n); },
         [s] (T a, T) { return a + s; }, false},
        {"vsMul", [s] (const T* a, const T*, T* o, unsigned int n) { vQNT_vsMul (a, s, o, n); },
         [s] (T a, T) { return a * s; }, false},
        {"vsDiv", [s] (const T* a, const T*, T* o, unsigned int n) { vQNT_vsDiv (a, s, o, n); },
         [s] (T a, T) { return a / s; }, false},
        {"svDiv", [s] (const T* a, const T*, T* o, unsigned int n) { vQNT_svDiv (s, a, o, n); },
         [s] (T a, T) { return s / a; }, false},
        {"vsMulAdd", [s] (const T* a, const T* b, T* o, unsigned int n) { vQNT_vsMulAdd (a, s, b, o, n); },
         [s] (T a, T b)
         {
             const T p = a * s;
             return p + b;
         },
         true, [s] (T a, T b) { return std::fma (a, s, b); }},
        {"vsMulsAdd", [s, t] (const T* a, const T*, T* o, unsigned int n) { vQNT_vsMulsAdd (a, s, t, o, n); },
         [s, t] (T a, T)
         {
             const T p = a * s;
             return p + t;
         },
         false},
        {"vsMulsMulAdd",
         [s, t] (const T* a, const T* b, T* o, unsigned int n) { vQNT_vsMulsMulAdd (a, s, b, t, o, n); },
         [s, t] (T a, T b)
         {
             const T p = a * s;
             const T r = b * t;
             return p + r;
         },
         true, [s, t] (T a, T b) { return std::fma (a, s, b * t); }},
        {"vSubsMul", [s] (const T* a, const T* b, T* o, unsigned int n) { vQNT_vSubsMul (a, b, s, o, n); },
         [s] (T a, T b)
         {
             const T d = a - b;
             return d * s;
         },
         true},
        {"vAddsMul", [s] (const T* a, const T* b, T* o, unsigned int n) { vQNT_vAddsMul (a, b, s, o, n); },
         [s] (T a, T b)
         {
             const T d = a + b;
             return d * s;
         },
         true},
    };
    constexpr unsigned int count = 45;
    const auto a = sampleValues<T> (count, 5);
    const auto b = sampleValues<T> (count, 6);
    for (const auto& impl : runnableImplementations())
    {
        // Selects the level and fma setting for the front-end calls that follow; a false result
        // stops the test.
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": " << c.name);
            // The fused formula applies only when the implementation is fused and the case
            // provides one.
            const auto& formula = impl.fused && c.fusedExpected ? c.fusedExpected : c.expected;
            std::vector<T> expected (count);
            for (unsigned int i = 0; i < count; ++i)
                expected[i] = formula (a[i], b[i]);

            GuardedArray<T> out (count, 1);
            c.call (a.data(), b.data(), out.data(), count);
            EXPECT_TRUE (matches (out.data(), expected));
            EXPECT_TRUE (out.canariesIntact());

            // The in-place run works on a copy, so a stays intact for the later calls and the
            // expected values.
            std::vector<T> inPlace = a;
            c.call (inPlace.data(), b.data(), inPlace.data(), count);
            EXPECT_TRUE (matches (inPlace.data(), expected)) << "out is a";

            // Only kernels that read b can have the output alias b.
            if (c.outMayBeB)
            {
                inPlace = b;
                c.call (a.data(), inPlace.data(), inPlace.data(), count);
                EXPECT_TRUE (matches (inPlace.data(), expected)) << "out is b";
            }
        }
    }

    EXPECT_TRUE (vQNT_vsMulsMulAdd<T>());
}

TEST_F (ScalarVectorFrontEnd, FloatFormsGiveTheFormula) { checkFrontEnds<float>(); }
TEST_F (ScalarVectorFrontEnd, DoubleFormsGiveTheFormula) { checkFrontEnds<double>(); }

TEST_F (ScalarVectorFrontEnd, IntFormsForward)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        const int a[] = {2147483647, -4, 9};
        // out[3] = 77 lies past the three elements written and must survive both calls.
        int out[4] = {0, 0, 0, 77};
        vQNT_vsAdd (a, 1, out, 3);
        EXPECT_EQ (out[0], INT_MIN);
        EXPECT_EQ (out[1], -3);
        EXPECT_EQ (out[2], 10);
        // 2147483647 * -2 = -4294967294, which wraps to 2 once 2^32 is added.
        vQNT_vsMul (a, -2, out, 3);
        EXPECT_EQ (out[0], 2);
        EXPECT_EQ (out[1], 8);
        EXPECT_EQ (out[2], -18);
        EXPECT_EQ (out[3], 77);
    }
}
} // namespace
